#pragma once

#include "core/sharing/shared_description.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace vandrel {

// Reading XMP sidecars, apart from the descriptions inside pictures, so
// that a reader of sidecars alone (the search) links no picture library.

// The picture as named on disk: callers may hold the name in another case.
QString picture_on_disk(const QString& picture_path);

// What a sidecar on disk holds.
struct SidecarFile {
  enum State { Missing, Read, Unreadable } state = Missing;
  QByteArray bytes;
  mode_t mode = 0;
  int error = 0;  // errno, or EFBIG / EBADMSG for what cannot be taken
};

// Reads a sidecar relative to a directory descriptor (AT_FDCWD for a
// path). A link is followed for reading; only regular files of a sane size
// are read, and a pipe or device is never waited on.
SidecarFile read_sidecar_file(int dir_fd, const QByteArray& name);

// The description of the picture's sidecars (on disk), NAME.EXT.xmp first.
SharedDescription sidecars_of(const QString& picture);

}  // namespace vandrel
