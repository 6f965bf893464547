#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// A directory or picture handed to the program from outside (the command
// line, a drop): which directory to open, which picture to show first, or
// why it cannot be opened.
struct StartTarget {
  QString directory;  // absolute, as on disk; empty when nothing can be opened
  QString picture;    // the picture's name on disk; empty for a directory
  QString problem;    // a notice for the user when nothing can be opened
};

// `path` is absolute. Its case need not match the disk's.
StartTarget start_target(const QString& path);

// The cell of the entry for the picture named `disk_name` on disk, after the
// directory has loaded; 0 when it is not among the entries.
int cell_of_picture(const Catalogue& catalogue, const QString& disk_name);

}  // namespace vandrel
