#include "core/sharing/shared_description.h"

#include "core/sharing/camera_boilerplate.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/sharing/seen_shared_texts.h"
#include "core/sharing/embedded_description.h"
#include "core/sharing/sidecar_reading.h"
#include "core/sharing/xmp_packet.h"
#include "core/platform/descriptor_io.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

QString system_error(int code = errno) { return qt_error_string(code); }

QString with_lf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return text;
}

// Writes the packet as the sidecar `name` in the directory: a new file under
// a hidden name beside it (never opened through a link), synced, renamed
// over the old entry (a link itself is replaced, never its target), and
// the directory synced. Empty when done, else what the system said.
QString place_sidecar(int dir_fd, const QByteArray& name, const QByteArray& packet, mode_t mode) {
  QByteArray temp;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temp = '.' + name.left(200) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
    fd.reset(::openat(dir_fd, temp.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST) break;
  }
  if (fd.get() < 0) return system_error();
  auto fail = [&](int code) {
    ::unlinkat(dir_fd, temp.constData(), 0);
    return system_error(code);
  };
  // A sidecar that was there keeps who may read it.
  if (mode != 0 && ::fchmod(fd.get(), mode) != 0) return fail(errno);
  if (!write_all(fd.get(), packet) || ::fdatasync(fd.get()) != 0) return fail(errno);
  if (::close(fd.release()) != 0) return fail(errno);
  if (::renameat(dir_fd, temp.constData(), dir_fd, name.constData()) != 0) return fail(errno);
  ::fsync(dir_fd);
  return {};
}

}  // namespace

bool is_boilerplate_description(const QString& text) { return is_camera_boilerplate(text); }

SharedDescription read_shared_description(const QString& picture_path) {
  const QString picture = picture_on_disk(picture_path);
  const SharedDescription sidecar = sidecars_of(picture);
  return sidecar.source != SharedSource::None ? sidecar : read_embedded_description(picture);
}

Outcome<SidecarWriteKind> write_sidecar_description(const QString& picture_path,
                                                    const QString& text,
                                                    const SidecarWriteRule& rule) {
  if (text.trimmed().isEmpty() || text.trimmed() == Catalogue::kDefaultDescription)
    return {SidecarWriteKind::Unchanged};
  const QString picture = picture_on_disk(picture_path);
  // The sidecar the text is read from: NAME.xmp where only that one is
  // there, so that no second sidecar says something else.
  const QStringList paths = sidecar_paths(picture);
  const QStringList present = existing_sidecars(picture);
  const QString sidecar =
      paths.size() > 1 && !present.contains(paths[0]) && present.contains(paths[1]) ? paths[1]
                                                                                      : paths[0];
  // No sidecar is left behind for a picture that is gone.
  if (!QFileInfo(picture).isFile()) return {SidecarWriteKind::Failed, sidecar, 0, system_error(ENOENT)};
  const QFileInfo where(sidecar);
  const QByteArray name = QFile::encodeName(where.fileName());
  const Descriptor dir(::open(QFile::encodeName(where.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return {SidecarWriteKind::Failed, sidecar, 0, system_error()};

  const SidecarFile old = read_sidecar_file(dir.get(), name);
  if (old.state == SidecarFile::Unreadable)
    return {SidecarWriteKind::Failed, sidecar, 0, system_error(old.error)};
  std::optional<Exiv2::XmpData> data;
  if (old.state == SidecarFile::Read) {
    // A sidecar we cannot parse is kept as it is rather than replaced by
    // one that would lose what another program put there.
    data = xmp::parse_packet(old.bytes);
    if (!data) return {SidecarWriteKind::Failed, sidecar, 0, system_error(EBADMSG)};
  } else {
    data.emplace();
  }

  // What other programs read for the picture now.
  const QString own = xmp::description_of(*data);
  QString now = !is_camera_boilerplate(own) ? own : read_shared_description(picture).text;
  if (is_camera_boilerplate(now)) now.clear();
  if (description_file::as_stored(now) == description_file::as_stored(text))
    return {SidecarWriteKind::Unchanged, sidecar};
  if (!rule.edited && !now.isEmpty() && text_key(now) != rule.seen_outside)
    return {SidecarWriteKind::OutsideKept, sidecar};

  const auto packet = xmp::packet_with_description(std::move(*data), with_lf(text));
  if (!packet) return {SidecarWriteKind::Failed, sidecar, 0, system_error(EBADMSG)};
  // Nor is a sidecar written that no reader here would take.
  if (packet->size() > xmp::kMaxPacketBytes)
    return {SidecarWriteKind::Failed, sidecar, 0, system_error(EFBIG)};
  // A link's own mode says nothing: the new file gets the usual one.
  struct stat st;
  const bool was_file = ::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(st.st_mode);
  const QString error = place_sidecar(dir.get(), name, *packet, was_file ? old.mode : 0);
  if (!error.isEmpty()) return {SidecarWriteKind::Failed, sidecar, 0, error};
  return {SidecarWriteKind::Written, sidecar};
}

}  // namespace vandrel
