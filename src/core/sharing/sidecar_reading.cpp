/*
 * Reads the description from a picture's XMP sidecars without opening the picture. sidecars_of
 * takes the paths from sidecar_paths in order; each path goes through read_sidecar_file, then
 * xmp::parse_packet, then xmp::description_of. The first text that is_camera_boilerplate does not
 * reject is returned along with the source it came from. read_sidecar_description first maps the
 * caller's name to the picture as named on disk.
 */
#include "core/sharing/sidecar_reading.h"

#include "core/platform/descriptor_io.h"
#include "core/platform/path_resolver.h"
#include "core/sharing/camera_boilerplate.h"
#include "core/sharing/xmp_packet.h"

#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

QString sidecar_text(const QString& path) {
  const SidecarFile file = read_sidecar_file(AT_FDCWD, QFile::encodeName(path));
  // A missing, unreadable or oversized sidecar yields an empty text, the same as one that says
  // nothing.
  if (file.state != SidecarFile::Read) return {};
  const auto data = xmp::parse_packet(file.bytes);
  return data ? xmp::description_of(*data) : QString();
}

}  // namespace

QString picture_on_disk(const QString& picture_path) {
  return QFileInfo::exists(picture_path) ? picture_path : resolve_path(picture_path);
}

SidecarFile read_sidecar_file(int dir_fd, const QByteArray& name) {
  SidecarFile out;
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer. Without O_NOFOLLOW, a link is
  // followed.
  const Descriptor fd(::openat(dir_fd, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    // A dangling link is no sidecar either.
    if (errno != ENOENT) out = {SidecarFile::Unreadable, {}, 0, errno};
    return out;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return {SidecarFile::Unreadable, {}, 0, errno};
  if (!S_ISREG(st.st_mode)) return {SidecarFile::Unreadable, {}, 0, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
  // The size is checked before the buffer is allocated, so a huge file never gets memory.
  if (st.st_size > xmp::kMaxPacketBytes) return {SidecarFile::Unreadable, {}, 0, EFBIG};
  out.state = SidecarFile::Read;
  out.mode = st.st_mode & 07777;
  out.bytes.resize(qsizetype(st.st_size));
  qsizetype got = 0;
  while (got < out.bytes.size()) {
    const ssize_t n = ::read(fd.get(), out.bytes.data() + got, size_t(out.bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {SidecarFile::Unreadable, {}, 0, errno};
    if (n == 0) break;
    got += n;
  }
  // The file may shrink between fstat and the reads; only the bytes actually read are kept.
  out.bytes.truncate(got);
  return out;
}

SharedDescription sidecars_of(const QString& picture) {
  const QStringList paths = sidecar_paths(picture);
  const QString own = sidecar_text(paths.first());
  // The NAME.EXT sidecar wins; the second path is read only when the first gives camera
  // boilerplate.
  if (!is_camera_boilerplate(own)) return {own, SharedSource::Sidecar};
  if (paths.size() > 1) {
    const QString text = sidecar_text(paths[1]);
    if (!is_camera_boilerplate(text)) return {text, SharedSource::NameSidecar};
  }
  return {};
}

SharedDescription read_sidecar_description(const QString& picture_path) {
  return sidecars_of(picture_on_disk(picture_path));
}

}  // namespace vandrel
