#pragma once

#include "core/common/outcome.h"

namespace vandrel {

class Catalogue;

enum class CopyKind {
  Copied,        // path: the target directory as given
  NeedsPicture,  // no directory is being viewed
  AlreadyThere,  // path: the target directory, which holds the picture itself
  Failed,        // path: the target directory; system_error: why
  NotTrashed,    // path: the target directory; system_error: why no trash took the
                 // file of that name there, which stays
  NotPlaced,     // path: the target directory; system_error: why the copy could not
                 // take the name, whose old file is in the trash
  SidecarNotCopied,  // path: the target directory; the picture is copied, but a
                     // sidecar could not go along or the old one stays; system_error: why
  SidecarIsLink,     // path: the target directory; the picture is copied, but a sidecar
                     // is a link and stays behind: nothing is read through it
};
using CopyOutcome = Outcome<CopyKind>;

// Copies the current picture into a directory. A different file of that
// name there (or a link) goes to the trash once the copy is complete, and
// the copy takes its name; where no trash takes it, the copy fails and it
// stays. A copy onto the picture itself changes nothing. With descriptions
// shared, the picture's sidecars are copied along the same way (only
// regular XMP files, with their own permission bits), and the sidecars of
// a picture it replaced go to the trash.
CopyOutcome copy_current_picture(const Catalogue& catalogue, const QString& target_dir);

}  // namespace vandrel
