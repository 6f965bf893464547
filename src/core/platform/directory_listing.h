#pragma once

#include <QStringList>

namespace vandrel {

// The plain files of a directory, in the order the file system returns them.
// Subdirectories, hidden files (names beginning with ".") and names that
// cannot be turned into a path again (bytes that are not valid in the file
// name encoding) are passed over. A directory that cannot be read gives an
// empty list and sets *ok to false.
QStringList list_plain_files(const QString& dir, bool* ok = nullptr);

}  // namespace vandrel
