#include "core/display/zoom_tiles.h"

#include "core/display/current_picture.h"
#include "core/pictures/jpeg_region.h"
#include "core/pictures/picture_loader.h"

#include <QMap>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace vandrel {

namespace {

// Zoom decodes have threads of their own, so that thumbnails and
// prefetches on the global pool never hold up what is on screen.
QThreadPool& zoom_pool() {
  static QThreadPool pool;
  static const bool sized = [] {
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    return true;
  }();
  (void)sized;
  return pool;
}

}  // namespace

// What the workers and the window's thread share: which tiles are still
// wanted, and whom to hand the results to (none once the tiles are gone).
struct ZoomTiles::Shared {
  std::mutex mutex;
  ZoomTiles* receiver = nullptr;
  QSet<quint64> wanted;

  // Runs `f` on the receiver's thread, if it is still there then.
  template <class F>
  void post(F f) {
    const std::lock_guard lock(mutex);
    if (!receiver) return;
    ZoomTiles* to = receiver;
    QMetaObject::invokeMethod(to, [to, f = std::move(f)] { f(*to); }, Qt::QueuedConnection);
  }
};

ZoomTiles::ZoomTiles(std::shared_ptr<CurrentPicture> picture, QObject* parent)
    : QObject(parent),
      picture_(std::move(picture)),
      shared_(std::make_shared<Shared>()),
      size_(picture_ ? picture_->size() : QSize()),
      in_tiles_(picture_ && picture_->shown_in_parts()) {
  shared_->receiver = this;
  // A whole decode made already is drawn from as it is.
  if (picture_ && picture_->decoded_whole()) {
    whole_ = picture_->whole();
    whole_asked_ = whole_done_ = true;
    in_tiles_ = in_tiles_ && whole_.isNull();
  }
}

ZoomTiles::~ZoomTiles() {
  // Work not yet started is given up; work under way finds no one to give
  // its result to.
  const std::lock_guard lock(shared_->mutex);
  shared_->receiver = nullptr;
  shared_->wanted.clear();
}

quint64 ZoomTiles::key(int level, int column, int row) {
  return (quint64(level) << 48) | (quint64(column) << 24) | quint64(row);
}

QRect ZoomTiles::tile_rect(int level, int column, int row) const {
  return QRect(column * kTileSide, row * kTileSide, kTileSide, kTileSide) &
         QRect(QPoint(0, 0), jpeg_scaled_size(size_, level));
}

QRectF ZoomTiles::in_picture(int level, QRect decoded) const {
  const QSize scaled = jpeg_scaled_size(size_, level);
  const double sx = double(size_.width()) / scaled.width();
  const double sy = double(size_.height()) / scaled.height();
  return QRectF(decoded.x() * sx, decoded.y() * sy, decoded.width() * sx, decoded.height() * sy);
}

QRect ZoomTiles::tiles_under(int level, QRect part) const {
  const QSize scaled = jpeg_scaled_size(size_, level);
  const double sx = double(scaled.width()) / size_.width();
  const double sy = double(scaled.height()) / size_.height();
  const int x0 = int(std::floor(part.left() * sx));
  const int y0 = int(std::floor(part.top() * sy));
  const int x1 = std::min(scaled.width() - 1, int(std::ceil((part.right() + 1) * sx)) - 1);
  const int y1 = std::min(scaled.height() - 1, int(std::ceil((part.bottom() + 1) * sy)) - 1);
  return QRect(QPoint(x0 / kTileSide, y0 / kTileSide), QPoint(x1 / kTileSide, y1 / kTileSide));
}

ZoomTiles::Drawing ZoomTiles::visible(QRect part, double scale) {
  Drawing d;
  ++drawing_;
  part &= QRect(QPoint(0, 0), size_);
  if (part.isEmpty() || !picture_) {
    d.sharp = true;
    return d;
  }
  if (!in_tiles_) return whole_drawing();

  const int level = eighths_for_scale(scale);
  QList<Piece> sharp;
  QList<QPoint> missing;
  QSet<quint64> wanted;
  const QRect under = tiles_under(level, part);
  for (int row = under.top(); row <= under.bottom(); ++row) {
    for (int column = under.left(); column <= under.right(); ++column) {
      const quint64 k = key(level, column, row);
      const auto tile = tiles_.find(k);
      if (tile == tiles_.end()) {
        wanted.insert(k);
        if (!pending_.contains(k)) missing << QPoint(column, row);
        continue;
      }
      tile->drawn = drawing_;
      if (!tile->image.isNull())
        sharp << Piece{tile->image, in_picture(level, tile_rect(level, column, row))};
    }
  }
  d.sharp = wanted.isEmpty();
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->wanted = wanted;
  }
  if (!missing.isEmpty()) ask(level, missing);

  if (!d.sharp) {
    // Beneath the sharp tiles: the fitted decode, then each coarser level's
    // tiles over it.
    if (!backdrop_.isNull()) d.pieces << Piece{backdrop_, QRectF(QPointF(0, 0), QSizeF(size_))};
    for (int coarser = 1; coarser < level; ++coarser) {
      const QRect below = tiles_under(coarser, part);
      for (int row = below.top(); row <= below.bottom(); ++row) {
        for (int column = below.left(); column <= below.right(); ++column) {
          const auto tile = tiles_.find(key(coarser, column, row));
          if (tile == tiles_.end() || tile->image.isNull()) continue;
          tile->drawn = drawing_;
          d.pieces << Piece{tile->image, in_picture(coarser, tile_rect(coarser, column, row))};
        }
      }
    }
  }
  d.pieces << sharp;
  keep_within_bound();
  return d;
}

ZoomTiles::Drawing ZoomTiles::whole_drawing() {
  Drawing d;
  const QRectF all(QPointF(0, 0), QSizeF(size_));
  if (!whole_.isNull()) d.pieces << Piece{whole_, all};
  else if (!backdrop_.isNull()) d.pieces << Piece{backdrop_, all};
  d.sharp = whole_done_;
  ask_whole();
  return d;
}

void ZoomTiles::set_backdrop(const QImage& scaled) { backdrop_ = scaled; }

void ZoomTiles::ask(int level, const QList<QPoint>& missing) {
  // One decode for each run of tile rows that miss the same columns: a
  // decode reads the file from its top down to its last row, so a screenful
  // is read once, not once for each tile.
  QMap<int, std::pair<int, int>> columns;  // row: first and last column
  for (const QPoint& tile : missing) {
    auto it = columns.find(tile.y());
    if (it == columns.end()) columns.insert(tile.y(), {tile.x(), tile.x()});
    else *it = {std::min(it->first, tile.x()), std::max(it->second, tile.x())};
  }
  QList<QRect> runs;  // in tiles
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
    const QRect row(QPoint(it.value().first, it.key()), QPoint(it.value().second, it.key()));
    if (!runs.isEmpty() && runs.last().left() == row.left() && runs.last().right() == row.right() &&
        runs.last().bottom() + 1 == row.top())
      runs.last().setBottom(row.top());
    else
      runs << row;
  }
  const QSize scaled = jpeg_scaled_size(size_, level);
  for (const QRect& run : runs) {
    QList<quint64> keys;
    for (const QPoint& tile : missing)
      if (run.contains(tile)) keys << key(level, tile.x(), tile.y());
    for (quint64 k : keys) pending_.insert(k);
    zoom_pool().start([shared = shared_, picture = picture_, level, scaled, keys] {
      // Only the tiles still on screen when the decode starts.
      QList<quint64> kept, dropped;
      QRect span;
      {
        const std::lock_guard lock(shared->mutex);
        for (quint64 k : keys) {
          if (!shared->wanted.contains(k)) {
            dropped << k;
            continue;
          }
          kept << k;
          span |= QRect(int((k >> 24) & 0xffffff), int(k & 0xffffff), 1, 1);
        }
      }
      if (!dropped.isEmpty()) shared->post([dropped](ZoomTiles& t) { t.give_up(dropped); });
      if (kept.isEmpty()) return;
      const QRect at = QRect(span.x() * kTileSide, span.y() * kTileSide, span.width() * kTileSide,
                             span.height() * kTileSide) &
                       QRect(QPoint(0, 0), scaled);
      // Asked again once the decode may start (a test's gate may have held it).
      const auto still_wanted = [&] {
        const std::lock_guard lock(shared->mutex);
        return std::any_of(kept.cbegin(), kept.cend(),
                           [&](quint64 k) { return shared->wanted.contains(k); });
      };
      JpegRegion region = decode_jpeg_region(picture->source(), at, level, still_wanted);
      if (region.outcome == JpegRegion::Failed && region.error.isEmpty()) {
        shared->post([kept](ZoomTiles& t) { t.give_up(kept); });
        return;
      }
      if (region.outcome == JpegRegion::NotRegionJpeg) {
        shared->post([](ZoomTiles& t) { t.decode_whole_instead(); });
        return;
      }
      // Cut here, so the window's thread only files them.
      QList<QImage> cut;
      for (quint64 k : kept) {
        const QRect tile = QRect(int((k >> 24) & 0xffffff) * kTileSide, int(k & 0xffffff) * kTileSide,
                                 kTileSide, kTileSide) &
                           at;
        cut << (region.image.isNull() ? QImage() : region.image.copy(tile.translated(-at.topLeft())));
      }
      region.image = QImage();
      shared->post([kept, cut = std::move(cut)](ZoomTiles& t) { t.take_tiles(kept, cut); });
    });
  }
}

void ZoomTiles::ask_whole() {
  if (std::exchange(whole_asked_, true)) return;
  zoom_pool().start([shared = shared_, picture = picture_] {
    {
      const std::lock_guard lock(shared->mutex);
      if (!shared->receiver) return;
    }
    // Within the decode limit and budget, as the window's whole decode is.
    QImage image = load_picture(picture->source());
    shared->post([image = std::move(image)](ZoomTiles& t) {
      t.whole_ = image;
      t.whole_done_ = true;
      // The fitted picture drawn after the zoom needs no decode either.
      if (!image.isNull() && image.size() == t.size_) t.picture_->adopt(image);
      emit t.arrived();
    });
  });
}

void ZoomTiles::take_tiles(const QList<quint64>& keys, const QList<QImage>& images) {
  for (qsizetype i = 0; i < keys.size(); ++i) {
    pending_.remove(keys[i]);
    // A failed decode leaves an empty tile: nothing better is to come.
    const auto old = tiles_.find(keys[i]);
    if (old != tiles_.end()) held_bytes_ -= old->image.sizeInBytes();
    held_bytes_ += images[i].sizeInBytes();
    tiles_.insert(keys[i], Tile{images[i], drawing_});
  }
  keep_within_bound();
  emit arrived();
}

void ZoomTiles::give_up(const QList<quint64>& keys) {
  for (quint64 k : keys) pending_.remove(k);
  // Drawn again, the window asks once more for what is still on screen.
  emit arrived();
}

void ZoomTiles::decode_whole_instead() {
  if (!in_tiles_) return;
  in_tiles_ = false;
  tiles_.clear();
  pending_.clear();
  held_bytes_ = 0;
  emit arrived();
}

void ZoomTiles::keep_within_bound() {
  while (held_bytes_ > kHeldBytes) {
    auto oldest = tiles_.end();
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it)
      if (it->drawn < drawing_ && (oldest == tiles_.end() || it->drawn < oldest->drawn))
        oldest = it;
    // What is on screen stays, whatever it holds.
    if (oldest == tiles_.end()) return;
    held_bytes_ -= oldest->image.sizeInBytes();
    tiles_.erase(oldest);
  }
}

}  // namespace vandrel
