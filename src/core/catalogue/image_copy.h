#pragma once

#include "core/common/outcome.h"

namespace vandrel {

class Catalogue;

enum class CopyKind {
  Copied,        // path: the target directory as given
  NeedsPicture,  // no directory is being viewed
  AlreadyThere,  // path: the target directory, which holds the picture itself
  Failed,        // path: the target directory; system_error: why
};
using CopyOutcome = Outcome<CopyKind>;

// Copies the current picture into a directory. A different file of that
// name there is replaced, and goes to the trash first; a copy onto the
// picture itself changes nothing.
CopyOutcome copy_current_picture(const Catalogue& catalogue, const QString& target_dir);

}  // namespace vandrel
