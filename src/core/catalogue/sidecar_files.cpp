/*
 * Finds, checks and reads the XMP sidecars beside a picture. sidecar_paths and existing_sidecars
 * build on the two name helpers. existing_sidecars also lists the picture's directory to decide
 * whether NAME.xmp belongs to this picture alone. read_sidecar_to_copy opens a sidecar without
 * following a link, reads at most kMaxSidecarBytes, and takes it only when looks_like_xmp finds an
 * XMP marker.
 */
#include "core/catalogue/sidecar_files.h"

#include "core/platform/descriptor_io.h"
#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

QString name_ext_sidecar(const QString& picture) { return picture + QStringLiteral(".xmp"); }

// NAME.xmp beside NAME.EXT; empty where the picture has no extension (its
// only sidecar is then NAME.xmp, the same as NAME.EXT.xmp).
QString name_sidecar(const QString& picture) {
  const qsizetype slash = picture.lastIndexOf(u'/');
  const qsizetype dot = picture.lastIndexOf(u'.');
  // Empty when there is no dot in the file name or the name starts with its only dot: "/p/a.b/IMG"
  // and "/p/.x" give "", while "IMG.JPG" gives "IMG.xmp".
  if (dot <= slash + 1) return {};
  return picture.left(dot) + QStringLiteral(".xmp");
}

}  // namespace

QStringList sidecar_paths(const QString& picture) {
  QStringList paths{name_ext_sidecar(picture)};
  const QString by_name = name_sidecar(picture);
  if (!by_name.isEmpty()) paths.append(by_name);
  return paths;
}

QStringList existing_sidecars(const QString& picture_path) {
  // The picture as named on disk: callers may hold the name in another case.
  const QString picture =
      QFileInfo::exists(picture_path) ? picture_path : resolve_path(picture_path);
  QStringList out;
  auto there = [](const QString& path) {
    struct stat st;
    // lstat makes a link count even when its target is gone; a directory never counts.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
  };
  if (there(name_ext_sidecar(picture))) out << name_ext_sidecar(picture);
  // NAME.xmp belongs to this picture only while no other NAME.* is beside it
  // (IMG_1.JPG and IMG_1.CR2 would share it).
  const QString by_name = name_sidecar(picture);
  // Without NAME.xmp on disk, only NAME.EXT.xmp can be listed.
  if (by_name.isEmpty() || !there(by_name)) return out;
  const QFileInfo info(picture);
  // The name up to its last dot: "IMG_1.JPG" gives "IMG_1".
  const QString stem = info.fileName().left(info.fileName().lastIndexOf(u'.'));
  const QDir dir = info.absoluteDir();
  // Hidden and system entries are listed too, so any such NAME.* file still counts as another
  // picture.
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot);
  const QString by_name_file = QFileInfo(by_name).fileName();
  for (const QString& entry : entries) {
    // Neither the picture, NAME.xmp nor any .xmp file counts as another picture of the same stem.
    if (entry == info.fileName() || entry == by_name_file || entry.endsWith(QStringLiteral(".xmp")))
      continue;
    // IMG_1.CR2 beside IMG_1.JPG ends the search here, leaving NAME.xmp out.
    if (entry.startsWith(stem + u'.')) return out;
  }
  out << by_name;
  return out;
}

bool looks_like_xmp(const QByteArray& bytes) {
  auto marked = [](const QByteArray& b) {
    return b.contains("<x:xmpmeta") || b.contains("<x:xapmeta") || b.contains("<rdf:RDF");
  };
  if (marked(bytes)) return true;
  // Text without NULs cannot be UTF-16 or -32.
  if (!bytes.contains('\0')) return false;
  QByteArray narrow = bytes;
  // Dropping every NUL turns wide ASCII such as "<\0x\0:\0" into "<x:", so the same markers match.
  return marked(narrow.replace('\0', QByteArray()));
}

SidecarToCopy read_sidecar_to_copy(const QString& path) {
  SidecarToCopy out;
  // O_NOFOLLOW makes the open fail with ELOOP on a link, and O_NONBLOCK keeps a FIFO from blocking
  // the open.
  const Descriptor fd(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    out.kind = errno == ELOOP ? SidecarToCopy::Link : SidecarToCopy::Unreadable;
    out.error = qt_error_string(errno);
    return out;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0)
    return {SidecarToCopy::Unreadable, {}, 0, qt_error_string(errno)};
  // Not a regular file or over the limit: the default NotSidecar, and nothing is read.
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxSidecarBytes) return out;
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {SidecarToCopy::Unreadable, {}, 0, qt_error_string(errno)};
    // A file that shrank after fstat ends the loop early; the truncate keeps only the bytes read.
    if (n == 0) break;
    got += n;
  }
  bytes.truncate(got);
  if (!looks_like_xmp(bytes)) return out;
  // Only the permission bits 0777 are kept, without setuid, setgid or sticky.
  return {SidecarToCopy::Taken, bytes, unsigned(st.st_mode & 0777), {}};
}

}  // namespace vandrel
