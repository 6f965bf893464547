#include "core/thumbnails/thumbnail_loader.h"

#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/exif_preview.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace vandrel {

namespace {

QImage shaped(const QImage& image, QSize box, ThumbnailShape shape) {
  if (image.isNull()) return image;
  // A sliver of a picture still keeps a pixel of its narrow side.
  const QSize size = shape == ThumbnailShape::Kept
                         ? image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                         : box;
  if (image.size() == size) return image;
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The size to decode at: covering the slot, and large enough for a cache
// entry (the side of normal/), yet never larger than the picture.
QSize decode_size(QSize picture, QSize box) {
  const int side = SharedThumbnailCache::kNormalSide;
  QSize size = picture.scaled(box, Qt::KeepAspectRatioByExpanding);
  if (size.width() < side && size.height() < side)
    size = picture.scaled(side, side, Qt::KeepAspectRatio);
  return size.boundedTo(picture).expandedTo(QSize(1, 1));
}

}  // namespace

ThumbnailLoader::ThumbnailLoader(ThumbnailSources sources)
    : exif_previews_(sources.exif_previews), cache_(sources.cache_root) {
  pool_.setMaxThreadCount(QThread::idealThreadCount());
}

QList<QImage> ThumbnailLoader::load(const QStringList& paths, QSize box, ThumbnailShape shape,
                                    const std::atomic_bool* stop) {
  return QtConcurrent::blockingMapped<QList<QImage>>(
      &pool_, paths, [this, box, shape, stop](const QString& path) {
        return stop && stop->load() ? QImage() : load_one(path, box, shape);
      });
}

QImage ThumbnailLoader::load_one(const QString& path, QSize box, ThumbnailShape shape) const {
  if (box.isEmpty()) return {};
  const QFileInfo file(resolve_path(path));
  if (!file.isFile()) return load_picture_scaled(path, box);

  if (QImage cached = cache_.find(file, box); !cached.isNull()) return shaped(cached, box, shape);

  const QSize picture = read_picture_size(file.filePath());
  if (!picture.isValid()) return load_picture_scaled(path, box);
  if (exif_previews_) {
    if (QImage preview = load_exif_preview(file.filePath(), picture); !preview.isNull())
      return shaped(preview, box, shape);
  }
  // A HEIF photo carries its own thumbnail, a TIFF may carry a reduced
  // image: used when it fills the slot.
  const QSize slot_fill = picture.scaled(box, Qt::KeepAspectRatioByExpanding).boundedTo(picture);
  if (QImage embedded = load_embedded_thumbnail(file.filePath(), slot_fill); !embedded.isNull())
    return shaped(embedded, box, shape);
  const QImage decoded = load_picture_scaled(file.filePath(), decode_size(picture, box));
  if (decoded.isNull()) return {};
  // The entry describes the file as it was read; one changed meanwhile
  // gets a new entry on its next visit.
  cache_.store(file, decoded);
  return shaped(decoded, box, shape);
}

}  // namespace vandrel
