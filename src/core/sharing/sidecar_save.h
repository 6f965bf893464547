#pragma once

#include "core/common/outcome.h"

namespace vandrel {

class Catalogue;

enum class SidecarSaveKind {
  Written,     // every sidecar that needed it was written (count: how many)
  NotWritten,  // count: sidecars that could not be written; path: the first
               // of them; system_error: why
};
using SidecarSaveOutcome = Outcome<SidecarSaveKind>;

// After DIR.GIL was saved, with descriptions shared: writes the sidecar
// NAME.EXT.xmp of every picture whose description differs from what its
// sidecar or its own metadata already says, in parallel. The default text
// and empty descriptions are never written; the pictures never are.
SidecarSaveOutcome write_sidecars(Catalogue& catalogue);

}  // namespace vandrel
