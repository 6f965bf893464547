/*
 * Finds and stores picture thumbnails in the desktop's shared thumbnail cache, which follows the
 * freedesktop layout. Each entry is a PNG named by the MD5 of the picture's file URI, in the
 * normal or large directory under root_. find accepts an entry only when its embedded URI, mtime
 * and optional size match the picture. store writes only to normal, scaling the image down first.
 * It gives owner-only permissions and writes atomically. It refuses pictures that lie inside the
 * cache itself. An empty root turns every lookup and store into a no-op.
 */
#include "core/shows/shared_thumbnail_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace vandrel {

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kMTimeKey = QStringLiteral("Thumb::MTime");
const QString kSizeKey = QStringLiteral("Thumb::Size");

constexpr QFile::Permissions kOwnerOnlyDirectory =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

QString mtime_text(const QFileInfo& picture) {
  // Whole seconds since the epoch, so a change within the same second leaves an entry valid.
  return QString::number(picture.lastModified().toSecsSinceEpoch());
}

// Makes each missing directory down to `path` readable by the owner alone,
// as the standard asks; false when one cannot be made.
bool make_private_path(const QString& path) {
  if (QFileInfo(path).isDir()) return true;
  const QString parent = QFileInfo(path).absolutePath();
  // The recursion stops at an existing directory, or at the filesystem root, where the parent
  // equals the path.
  if (parent != path && !make_private_path(parent)) return false;
  // Another thread may make it at the same moment.
  return QDir().mkdir(path, kOwnerOnlyDirectory) || QFileInfo(path).isDir();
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
    // Appending '/' keeps a sibling such as ".../thumbnails2" from counting as inside
    // ".../thumbnails".
    return !path.isEmpty() && !dir.isEmpty() && path.startsWith(dir + u'/');
  };
  // Both the cleaned path and the canonical path are compared, so a link that leads into the cache
  // is still caught.
  return inside(QDir::cleanPath(picture.absoluteFilePath()), root_) ||
         inside(picture.canonicalFilePath(), QFileInfo(root_).canonicalFilePath());
}

QImage SharedThumbnailCache::find(const QFileInfo& picture, QSize box) const {
  if (root_.isEmpty() || !picture.isFile()) return {};
  const QByteArray uri = file_uri(picture);
  const QString name = entry_name(uri);
  // A box of at most kNormalSide in both dimensions tries normal first. Otherwise large comes
  // first, with the other directory as the fallback.
  const bool normal_first = box.width() <= kNormalSide && box.height() <= kNormalSide;
  const QString dirs[2] = {normal_first ? QStringLiteral("normal") : QStringLiteral("large"),
                           normal_first ? QStringLiteral("large") : QStringLiteral("normal")};
  for (const QString& dir : dirs) {
    QImageReader reader(root_ + u'/' + dir + u'/' + name, "png");
    // size() reads only the PNG header, so an oversized entry is rejected before it is decoded.
    const QSize size = reader.size();
    // Entries are small by the standard; anything else is not read.
    if (!size.isValid() || size.width() > kLargeSide || size.height() > kLargeSide) continue;
    QImage image;
    if (!reader.read(&image)) continue;
    const QString size_text = image.text(kSizeKey);
    // An entry for another URI (a hash collision), an older mtime, or a different recorded size is
    // stale. An entry with no size text passes on URI and mtime alone.
    if (image.text(kUriKey).toUtf8() != uri || image.text(kMTimeKey) != mtime_text(picture) ||
        (!size_text.isEmpty() && size_text != QString::number(picture.size())))
      continue;
    return image;
  }
  return {};
}

void SharedThumbnailCache::store(const QFileInfo& picture, const QImage& thumbnail) const {
  // Refusing pictures inside the cache stops the cache from filling with thumbnails of its own
  // entries.
  if (root_.isEmpty() || thumbnail.isNull() || holds(picture)) return;
  const QString dir = root_ + QStringLiteral("/normal");
  if (!make_private_path(dir)) return;
  QImage entry = thumbnail.width() > kNormalSide || thumbnail.height() > kNormalSide
                     ? thumbnail.scaled(kNormalSide, kNormalSide, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                     : thumbnail;
  entry.setText(kUriKey, QString::fromUtf8(file_uri(picture)));
  entry.setText(kMTimeKey, mtime_text(picture));
  entry.setText(kSizeKey, QString::number(picture.size()));
  entry.setText(QStringLiteral("Software"), QStringLiteral("Vandrel"));
  // Written beside the entry under a temporary name and renamed over it, so
  // another program never reads half an entry.
  QSaveFile file(dir + u'/' + entry_name(file_uri(picture)));
  // If open or setPermissions fails, returning without commit discards the temporary file, so no
  // partial entry appears.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnlyFile)) return;
  QImageWriter writer(&file, "png");
  if (!writer.write(entry)) {
    file.cancelWriting();
    return;
  }
  file.commit();
}

}  // namespace vandrel
