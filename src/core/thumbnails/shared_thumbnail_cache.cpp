#include "core/thumbnails/shared_thumbnail_cache.h"

#include "core/pictures/decode_gate.h"
#include "core/platform/descriptor_io.h"
#include "core/thumbnails/thumbnail_entry.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

constexpr QFile::Permissions kOwnerOnlyDirectory =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QByteArray mtime_text(const QFileInfo& picture) {
  return QByteArray::number(picture.lastModified().toSecsSinceEpoch());
}

ThumbnailKeys keys_of(const QFileInfo& picture) {
  return {SharedThumbnailCache::file_uri(picture), mtime_text(picture),
          QByteArray::number(picture.size())};
}

// Makes each missing directory down to `path` readable by the owner alone,
// as the base directory standard asks; false when one cannot be made.
bool make_private_path(const QString& path) {
  if (QFileInfo(path).isDir()) return true;
  const QString parent = QFileInfo(path).absolutePath();
  if (parent != path && !make_private_path(parent)) return false;
  // Another thread may make it at the same moment.
  return QDir().mkdir(path, kOwnerOnlyDirectory) || QFileInfo(path).isDir();
}

// An entry's bytes, read only from a regular file small enough to be one: a
// planted link, FIFO or device is neither followed nor waited on, and
// nothing else is opened in its place.
QByteArray read_entry(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st;
  if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > kMaxThumbnailEntryBytes)
    return {};
  const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // One byte more than the file holds tells one that grew meanwhile.
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, kMaxThumbnailEntryBytes)) + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
    bytes.truncate(got == bytes.size() ? 0 : got);
  }
  ::close(fd);
  return bytes;
}

// A directory of the cache, made 0700 when missing and opened without
// following a link; -1 unless it is the user's own and nobody else may write
// in it, where anyone could plant or swap entries.
int open_own_directory(int parent, const char* name) {
  if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes the entry under a temporary name beside it and renames it over the
// entry, so that no reader ever sees half an entry, and a link planted at
// the entry's name is replaced itself, never its target.
bool replace_entry(int dir, const QByteArray& name, const QByteArray& png) {
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::openat(dir, temporary.constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const bool written = write_all(fd, png);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::renameat(dir, temporary.constData(), dir, name.constData()) == 0)
    return true;
  ::unlinkat(dir, temporary.constData(), 0);
  return false;
}

}  // namespace

SharedThumbnailCache::SharedThumbnailCache(QString root)
    : root_(root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath())) {}

QString SharedThumbnailCache::default_root() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/thumbnails");
}

QByteArray SharedThumbnailCache::file_uri(const QFileInfo& picture) {
  // Escaped as the desktop's file managers escape paths (GLib's
  // g_filename_to_uri), so that they find the entries and we find theirs.
  return "file://" + QFile::encodeName(QDir::cleanPath(picture.absoluteFilePath()))
                         .toPercentEncoding("/!$&'()*+,:=@");
}

QString SharedThumbnailCache::entry_name(const QByteArray& uri) {
  return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}

bool SharedThumbnailCache::holds(const QFileInfo& picture) const {
  if (root_.isEmpty()) return false;
  const auto inside = [](const QString& path, const QString& dir) {
    return !path.isEmpty() && !dir.isEmpty() && path.startsWith(dir + u'/');
  };
  return inside(QDir::cleanPath(picture.absoluteFilePath()), root_) ||
         inside(picture.canonicalFilePath(), QFileInfo(root_).canonicalFilePath());
}

QImage SharedThumbnailCache::find(const QFileInfo& picture, QSize box) const {
  if (root_.isEmpty() || !picture.isFile()) return {};
  // An entry is decoded as a picture is, and waits at the same gate.
  pass_decode_gate(picture.filePath());
  const ThumbnailKeys keys = keys_of(picture);
  const QString name = entry_name(keys.uri);
  const bool normal_first = box.width() <= kNormalSide && box.height() <= kNormalSide;
  const QString dirs[2] = {normal_first ? QStringLiteral("normal") : QStringLiteral("large"),
                           normal_first ? QStringLiteral("large") : QStringLiteral("normal")};
  for (const QString& dir : dirs) {
    const QByteArray bytes = read_entry(root_ + u'/' + dir + u'/' + name);
    if (bytes.isEmpty()) continue;
    if (QImage image = decode_thumbnail_entry(bytes, keys); !image.isNull()) return image;
  }
  return {};
}

void SharedThumbnailCache::store(const QFileInfo& picture, const QImage& thumbnail) const {
  if (root_.isEmpty() || thumbnail.isNull() || holds(picture)) return;
  const QImage entry = thumbnail.width() > kNormalSide || thumbnail.height() > kNormalSide
                           ? thumbnail.scaled(kNormalSide, kNormalSide, Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation)
                           : thumbnail;
  const ThumbnailKeys keys = keys_of(picture);
  const QByteArray png = encode_thumbnail_entry(entry, keys);
  if (png.isEmpty() || png.size() > kMaxThumbnailEntryBytes) return;

  const QFileInfo root(root_);
  if (!make_private_path(root.absolutePath())) return;
  const int parent =
      ::open(QFile::encodeName(root.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  const int cache = open_own_directory(parent, QFile::encodeName(root.fileName()).constData());
  ::close(parent);
  if (cache < 0) return;
  const int normal = open_own_directory(cache, "normal");
  ::close(cache);
  if (normal < 0) return;
  replace_entry(normal, QFile::encodeName(entry_name(keys.uri)), png);
  ::close(normal);
}

}  // namespace vandrel
