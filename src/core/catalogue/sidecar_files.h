#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vandrel {

// The XMP sidecars other programs keep beside a picture: NAME.EXT.xmp, and
// NAME.xmp as some programs name them.

// The sidecars of a picture (a path or a bare name) in the order they are
// read: NAME.EXT.xmp, then NAME.xmp where the name has an extension.
QStringList sidecar_paths(const QString& picture);

// The sidecars of a picture that exist on disk (NAME.EXT.xmp, NAME.xmp; a
// link counts), for delete and copy to take along. NAME.xmp only while no
// other NAME.* file is beside the picture: IMG_1.JPG and IMG_1.CR2 share it.
QStringList existing_sidecars(const QString& picture_path);

// Sidecars larger than this are no sidecars here: real ones are a few
// kilobytes.
inline constexpr qsizetype kMaxSidecarBytes = 1 << 20;

// A sidecar as a copy takes it along.
struct SidecarToCopy {
  enum Kind {
    Taken,       // bytes and mode hold it
    Link,        // it is a link: never read through
    NotSidecar,  // not a regular file, too large, or not XMP
    Unreadable,  // error: what the system said
  } kind = NotSidecar;
  QByteArray bytes;
  unsigned mode = 0;  // its permission bits
  QString error;
};

// Reads a sidecar for a copy: only a regular file that holds XMP, opened
// without following a link and without waiting on a pipe or device.
SidecarToCopy read_sidecar_to_copy(const QString& path);

// Whether bytes look like an XMP packet (UTF-8, or UTF-16 and -32 with
// NULs between the letters).
bool looks_like_xmp(const QByteArray& bytes);

}  // namespace vandrel
