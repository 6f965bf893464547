#pragma once

#include <QString>

namespace vandrel {

// Moves exactly the named entry (a file, or a symbolic link itself) to the
// desktop's shared trash, the one file managers use, through GIO: the home trash for the home's file system, the volume's own
// trash elsewhere, with a .trashinfo that file managers read back. False,
// with GIO's reason, when no trash takes it; nothing is ever deleted instead.
bool move_to_desktop_trash(const QString& path, QString* reason = nullptr);

}  // namespace vandrel
