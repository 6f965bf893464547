#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSet>

#include <memory>

namespace vandrel {

class CurrentPicture;

// The zoomed picture's pixels, decoded away from the window's thread. A
// large JPEG is decoded in square tiles at the eighth of its size that the
// zoom needs (see core/pictures/jpeg_region.h), only where it is on screen,
// and the tiles are kept, least recently drawn dropped first, so panning
// back or zooming back to a level costs nothing. Any other picture is
// decoded whole once. Until the sharp pixels arrive, what is already at
// hand (coarser tiles, the fitted decode) is drawn scaled in their place.
class ZoomTiles : public QObject {
  Q_OBJECT

 public:
  // A tile's side in decoded pixels.
  static constexpr int kTileSide = 512;
  // Tiles held at most; those drawn last are never dropped.
  static constexpr qint64 kHeldBytes = qint64(96) << 20;

  explicit ZoomTiles(std::shared_ptr<CurrentPicture> picture, QObject* parent = nullptr);
  ~ZoomTiles() override;

  const CurrentPicture* picture() const { return picture_.get(); }

  // Something to draw: `image` stretched over `at`, in picture pixels.
  struct Piece {
    QImage image;
    QRectF at;
  };
  // What to draw now of `part` (picture pixels) at `scale` device pixels to
  // a picture pixel, bottom first: the best coarser pixels there are, then
  // the sharp tiles that are ready. Sharp when nothing better is to come.
  // Asks for the sharp tiles still missing, and gives up those asked for
  // before that are no longer on screen.
  struct Drawing {
    QList<Piece> pieces;
    bool sharp = false;
  };
  Drawing visible(QRect part, double scale);

  // The picture decoded whole at a smaller size (the fitted one): drawn
  // beneath everything while nothing sharper is there.
  void set_backdrop(const QImage& scaled);
  bool has_backdrop() const { return !backdrop_.isNull(); }

  qint64 held_bytes() const { return held_bytes_; }
  int tiles_held() const { return int(tiles_.size()); }

 signals:
  // Pixels arrived (or a decode was given up): draw again.
  void arrived();

 private:
  struct Tile {
    QImage image;  // null for a tile that failed to decode
    quint64 drawn = 0;
  };
  struct Shared;
  struct Job;

  static quint64 key(int level, int column, int row);
  QRect tile_rect(int level, int column, int row) const;
  QRectF in_picture(int level, QRect decoded) const;
  QRect tiles_under(int level, QRect part) const;
  Drawing whole_drawing();
  void ask(int level, const QList<QPoint>& missing);
  void ask_whole();
  void take_tiles(const QList<quint64>& keys, const QList<QImage>& images);
  void give_up(const QList<quint64>& keys);
  void decode_whole_instead();
  void keep_within_bound();

  std::shared_ptr<CurrentPicture> picture_;
  std::shared_ptr<Shared> shared_;
  QSize size_;
  bool in_tiles_;
  QImage backdrop_;
  QImage whole_;
  bool whole_asked_ = false;
  bool whole_done_ = false;
  QHash<quint64, Tile> tiles_;
  QSet<quint64> pending_;
  qint64 held_bytes_ = 0;
  quint64 drawing_ = 0;
};

}  // namespace vandrel
