#pragma once

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace vandrel {

// A piece of a picture at its own size: `image` goes at `at` in the
// picture's coordinates.
struct PicturePart {
  QImage image;
  QPoint at;
};

// A picture put on screen. Its size comes from the file's header; the
// pixels are decoded only when a control draws them: at about the size
// drawn for a stretched or fitted picture, and for the picture at its own
// size either whole (small pictures, decoded once) or only the part that
// is on screen (large JPEGs, which would otherwise take hundreds of MB).
// The file is held open while the picture is on screen, so a Delete (or a
// rename by another program) does not take the pixels away from a later
// Actual Size, refit or part.
class CurrentPicture {
 public:
  // Reads the header; nullptr when the file cannot be shown.
  static std::shared_ptr<CurrentPicture> open(const QString& path);

  // Pictures whose whole decode would take more than this (16 megapixels)
  // are shown at their own size part by part where the format allows it.
  // Below it a whole decode is quick and is kept for every repaint; above
  // it, the part on screen costs about 1 MB where the whole would cost
  // hundreds.
  static constexpr qint64 kWholeDecodeBytes = qint64(64) << 20;

  const QString& path() const { return path_; }
  // The name the decoders read: the held file's while it is open, so work
  // that goes on after a rename or Delete still reads this picture.
  const QString& source() const { return source_; }
  QSize size() const { return size_; }

  const QImage& whole();
  bool decoded_whole() const { return whole_tried_; }
  bool shown_in_parts() const { return in_parts_; }
  // Covers `shown` (picture coordinates) at the picture's own size; the last
  // part decoded is reused while it covers what is asked.
  PicturePart part(QRect shown);
  // Decoded to cover `box`; a whole decode is reused when there is one.
  QImage for_box(QSize box);
  // The most bytes one decode made for this picture has held: its output
  // buffer at the size the decoder produced it.
  qint64 largest_decode_bytes() const { return largest_decode_; }
  // The largest decode held now (whole, else the last scaled one), without
  // decoding anything; null when there is none.
  const QImage& held_decode() const { return whole_.isNull() ? scaled_ : whole_; }

  // Takes a decode made ahead of time (whole, or for the box to be drawn).
  void adopt(QImage decoded);

 private:
  CurrentPicture(QString path, QSize size, bool in_parts)
      : path_(std::move(path)), source_(path_), size_(size), in_parts_(in_parts) {}

  QString path_;
  QFile held_;
  QString source_;  // what the decoders read: the held file, else path_
  QSize size_;
  bool in_parts_;
  QImage whole_;
  bool whole_tried_ = false;
  QImage scaled_;
  PicturePart part_;
  qint64 largest_decode_ = 0;

  void note_decode(QSize decoded);
};

}  // namespace vandrel
