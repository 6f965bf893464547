#pragma once

#include <QString>

namespace vandrel {

// Deletes exactly the named file (no wildcards). False when it could not be
// deleted, also when it does not exist.
bool remove_file(const QString& path, QString* error = nullptr);

// Moves exactly the named file to the desktop's trash (the freedesktop.org
// trash), where the file manager can restore it; where no trash can take it
// (a volume without one), deletes it. False when it is still there, also
// when it does not exist. *trashed tells which of the two happened.
bool trash_or_remove_file(const QString& path, QString* error = nullptr, bool* trashed = nullptr);

// Both paths name one file on disk.
bool is_same_file(const QString& a, const QString& b);

// What becomes of a different file the copy replaces.
enum class Replaced { Overwritten, ToTrash };

// Copies a file over the target, replacing an existing one atomically. A copy
// onto the file itself succeeds without touching it. With Replaced::ToTrash
// an existing target of other content goes to the trash (where there is
// one) just before the copy takes its place.
bool copy_file_over(const QString& source, const QString& target, QString* error = nullptr,
                    Replaced replaced = Replaced::Overwritten);

// Makes a directory (and its parents). True when it exists afterwards.
bool make_directory(const QString& path);

}  // namespace vandrel
