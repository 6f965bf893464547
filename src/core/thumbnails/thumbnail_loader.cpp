#include "core/thumbnails/thumbnail_loader.h"

#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/exif_preview.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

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

QList<QFuture<QImage>> ThumbnailLoader::start(const QStringList& paths, QSize box,
                                              ThumbnailShape shape) {
  // A future of its own for each picture, so that each is shown the moment
  // it is made, never held back behind a slower one.
  QList<QFuture<QImage>> page;
  page.reserve(paths.size());
  for (const QString& path : paths)
    page.append(
        QtConcurrent::run(&pool_, [this, path, box, shape] { return load_one(path, box, shape); }));
  return page;
}

QList<QImage> ThumbnailLoader::load(const QStringList& paths, QSize box, ThumbnailShape shape) {
  QList<QImage> page;
  page.reserve(paths.size());
  for (QFuture<QImage>& picture : start(paths, box, shape)) page.append(picture.result());
  return page;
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
