#pragma once

#include <QString>

namespace vandrel {

// Deletes exactly the named file (no wildcards). False when it could not be
// deleted, also when it does not exist.
bool remove_file(const QString& path, QString* error = nullptr);

// Copies a file over the target, replacing an existing one atomically. A copy
// onto the file itself succeeds without touching it.
bool copy_file_over(const QString& source, const QString& target, QString* error = nullptr);

// Makes a directory (and its parents). True when it exists afterwards.
bool make_directory(const QString& path);

}  // namespace vandrel
