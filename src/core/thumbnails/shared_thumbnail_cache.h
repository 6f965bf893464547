#pragma once

#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel {

// The desktop's shared thumbnail cache (the freedesktop.org Thumbnail
// Managing Standard), which file managers and viewers fill and read: a PNG
// per picture under normal/ (128 pixels) or large/ (256), named by the MD5
// of the picture's file URI and valid while its Thumb::URI and Thumb::MTime
// match the picture. Safe to use from several threads at once.
class SharedThumbnailCache {
 public:
  static constexpr int kNormalSide = 128;
  static constexpr int kLargeSide = 256;

  // `root` is the cache's "thumbnails" directory; an empty root is a cache
  // that holds nothing and takes nothing.
  explicit SharedThumbnailCache(QString root);
  // $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails by default).
  static QString default_root();

  const QString& root() const { return root_; }

  // The cached thumbnail of the picture, when one is there and still
  // describes the file as it is now (URI, modification time and, where the
  // entry records it, size); a null image otherwise. `box` picks the
  // directory tried first: normal/ for slots up to 128 pixels. Anyone who
  // writes to the cache can plant an entry: only a regular file of a
  // bounded size is read, never through a link nor waiting on a FIFO.
  QImage find(const QFileInfo& picture, QSize box) const;

  // Writes `thumbnail` (shrunk to at most 128 pixels) as the picture's entry
  // in normal/, replacing an older one by a rename. Does nothing for
  // pictures inside the cache itself, and nothing (silently) where the
  // cache cannot be written or its directories are not the user's own ones
  // (a link, another owner, writable by others).
  void store(const QFileInfo& picture, const QImage& thumbnail) const;

  // The file URI the standard keys entries by, and the entry's file name.
  static QByteArray file_uri(const QFileInfo& picture);
  static QString entry_name(const QByteArray& uri);

  // Whether the picture is a file of the cache itself.
  bool holds(const QFileInfo& picture) const;

 private:
  QString root_;
};

}  // namespace vandrel
