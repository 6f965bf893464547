#pragma once

#include <QStringList>

namespace vandrel {

// The plain files of a directory, in the order the file system returns them.
// Subdirectories, hidden files (names beginning with ".") and names that
// cannot be turned into a path again (bytes that are not valid in the file
// name encoding) are passed over. A directory that cannot be read gives an
// empty list and sets *ok to false.
QStringList list_plain_files(const QString& dir, bool* ok = nullptr);

// Every plain file's name as text, for comparing with names written in
// files: those list_plain_files() passes over for their bytes are decoded
// as Windows-1252, as old disks wrote them. Hidden files are left out.
QStringList list_plain_file_texts(const QString& dir, bool* ok = nullptr);

}  // namespace vandrel
