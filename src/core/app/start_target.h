#pragma once

#include "core/common/outcome.h"
#include "core/options/picture_kinds.h"

#include <QString>

namespace vandrel {

class Catalogue;

enum class StartKind {
  Opens,                // the directory (and picture) can be opened
  Missing,              // path: as given; no such directory or picture
  DirectoryUnreadable,  // path: the directory
  NotAPicture,          // path: the file, which is no .GIF, .JPG or .BMP
  UnchosenKind,         // path: a picture of a kind that can be chosen, not chosen
  PictureUnreadable,    // path: the picture
};
using StartOutcome = Outcome<StartKind>;

// A directory or picture handed to the program from outside (the command
// line, a drop): which directory to open, which picture to show first, or
// why it cannot be opened.
struct StartTarget {
  QString directory;  // absolute, as on disk; empty when nothing can be opened
  QString picture;    // the picture's name on disk; empty for a directory
  StartOutcome outcome;  // why nothing can be opened, where it cannot
};

// `path` is absolute. Its case need not match the disk's. A picture is a
// .GIF, .JPG or .BMP, or of one of the chosen `kinds`.
StartTarget start_target(const QString& path, const PictureKinds& kinds = {});

// The cell of the entry for the picture named `disk_name` on disk, after the
// directory has loaded; 0 when it is not among the entries.
int cell_of_picture(const Catalogue& catalogue, const QString& disk_name);

}  // namespace vandrel
