#pragma once

#include "core/common/outcome.h"

namespace vandrel {

class Catalogue;
class SeenSharedTexts;

enum class SidecarSaveKind {
  Written,     // every sidecar that needed it was written (count: how many)
  NotWritten,  // count: sidecars that could not be written; path: the first
               // of them; system_error: why
};
using SidecarSaveOutcome = Outcome<SidecarSaveKind>;

// After DIR.GIL was saved, with descriptions shared: writes, in parallel,
// the sidecar of every picture whose description was edited here since its
// sidecars and picture were last seen (`seen`), or whose sidecar says
// nothing or what we last saw there, and differs from what its sidecar or
// its own metadata says now. A text another program wrote since is never
// replaced by one not edited here. Lines beginning with "@" are written as
// typed. The default text and empty descriptions are never written; the
// pictures never are. Then keeps what it saw in `seen`, on disk too.
SidecarSaveOutcome write_sidecars(Catalogue& catalogue, SeenSharedTexts& seen);

}  // namespace vandrel
