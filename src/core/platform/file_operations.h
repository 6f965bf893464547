#pragma once

#include <QString>

namespace vandrel {

enum class TrashOutcome {
  Trashed,  // it is in the desktop's trash, where the file manager can restore it
  Missing,  // there is no such file
  NoTrash,  // no trash takes it; the file is still there
};

// Moves exactly the named file to the desktop's trash (the freedesktop.org
// trash). A file is never deleted for good: where no trash takes it, it
// stays, and *reason says why.
TrashOutcome trash_file(const QString& path, QString* reason = nullptr);

// Both paths name one file on disk.
bool is_same_file(const QString& a, const QString& b);

// What becomes of a different file the copy replaces.
enum class Replaced { Overwritten, ToTrash };

// Copies a file over the target. The copy is written and synced under a
// temporary name beside the target and then renamed into place, so the
// target is never written through a symbolic link and is the old entry or
// the complete new one. A copy onto the file itself succeeds without
// touching it. With Replaced::ToTrash an existing target (a file, or a link
// itself) of other content goes to the trash once the copy is complete; when
// no trash takes it, nothing is replaced and the copy fails.
// Where a copy failed, besides what the system said.
enum class CopyFault {
  Failed,         // reading, writing or placing the copy; nothing was replaced
  OldNotTrashed,  // no trash took the file of that name, which stays as it was
  NotPlaced,      // the old file is in the trash, but the copy could not take its name
};
bool copy_file_over(const QString& source, const QString& target, QString* error = nullptr,
                    Replaced replaced = Replaced::Overwritten, CopyFault* fault = nullptr);

// Writes `content` as the file `target`, placed as copy_file_over places a
// copy, with exactly the permission bits `mode` (no set-id bits).
bool write_file_over(const QString& target, const QByteArray& content, unsigned mode,
                     QString* error = nullptr, Replaced replaced = Replaced::Overwritten,
                     CopyFault* fault = nullptr);

// Makes a directory (and its parents). True when it exists afterwards.
bool make_directory(const QString& path);

}  // namespace vandrel
