#pragma once

#include <QString>

namespace vandrel {

// Finds the entry on disk that a path names, regardless of case.
//
// The program shows names and directories in upper case, while Linux file
// systems keep case. Each component is taken exactly where it exists,
// otherwise as the entry of its directory that matches ignoring case (the
// first in code-point order where several do), otherwise as the first whose
// upper case is the same. Components that match nothing are kept as given,
// so the result is also the path to create a new file at: a file whose name
// exists in another case is written to that entry.
QString resolve_path(const QString& path);

// Whether two names are one name ignoring case. Besides the usual folding,
// names whose upper case is the same match: the program's upper-case name of
// "Straße.jpg" is "STRASSE.JPG", which plain folding does not bring back.
bool same_ignoring_case(const QString& a, const QString& b);

// A directory with a "/" added when it does not already end in one.
inline QString with_trailing_slash(const QString& dir) {
  return dir.endsWith(u'/') ? dir : dir + u'/';
}

// The file name part of the resolved path: the name as it stands on disk.
QString real_file_name(const QString& path);

}  // namespace vandrel
