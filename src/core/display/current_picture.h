#pragma once

#include <QFile>
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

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
//
// The controls draw through drawable_for_box and drawable_part, which never
// decode on the calling thread: they give the best image there is at once
// (the decode asked for, an earlier one, or the stand-in: a thumbnail the
// file or the desktop's cache holds) and have a worker decode what is
// missing, announced through when_decoded on the window's thread.
class CurrentPicture : public std::enable_shared_from_this<CurrentPicture> {
 public:
  // Reads the header; nullptr when the file cannot be shown.
  static std::shared_ptr<CurrentPicture> open(const QString& path);
  // The same with the stand-in read too: for a worker thread.
  static std::shared_ptr<CurrentPicture> open_with_stand_in(const QString& path);

  ~CurrentPicture();
  CurrentPicture(const CurrentPicture&) = delete;
  CurrentPicture& operator=(const CurrentPicture&) = delete;

  // An image to draw onto the part `at` of the picture (picture
  // coordinates), scaled to it; `exact` when it is the decode asked for.
  struct Drawable {
    QImage image;
    QRect at;
    bool exact = false;
  };
  // What is there now to draw the picture into `box` device pixels, and the
  // part `shown` at the picture's own size. Each asks a worker for the
  // decode it lacks, one at a time (a new ask replaces one not yet begun).
  Drawable drawable_for_box(QSize box);
  Drawable drawable_part(QRect shown);
  // A decode asked for is under way.
  bool decoding() const { return decoding_; }
  // `done` runs on the window's thread each time an asked decode arrives
  // (a failed one too), as long as `owner` lives.
  void when_decoded(QObject* owner, std::function<void()> done);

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
  // The largest decode held now (whole, else the last scaled one), without
  // decoding anything; null when there is none.
  const QImage& held_decode() const { return whole_.isNull() ? scaled_ : whole_; }

  // Takes a decode made ahead of time (whole, or for the box to be drawn).
  void adopt(QImage decoded);
  // Takes such a decode when it is done, asking for none of its own
  // meanwhile; a null one leaves the next draw to ask as usual.
  void adopt_when_done(QFuture<QImage> coming);

 private:
  CurrentPicture(QString path, QSize size, bool in_parts)
      : path_(std::move(path)), source_(path_), size_(size), in_parts_(in_parts) {}

  // A decode for drawable_*: the whole picture, one scaled to a box, or a
  // part at the picture's own size.
  struct Wanted {
    enum Kind { None, Whole, Box, Part } kind = None;
    QSize box;
    QRect part;
    bool operator==(const Wanted&) const = default;
  };
  void ask(Wanted wanted);
  void arrived(quint64 generation, const Wanted& wanted, QImage image);
  QImage best_at_hand() const;

  QString path_;
  // Shared with the decodes under way, which read through its name.
  std::shared_ptr<QFile> held_;
  QString source_;  // what the decoders read: the held file, else path_
  QSize size_;
  bool in_parts_;
  QImage whole_;
  bool whole_tried_ = false;
  QImage scaled_;
  PicturePart part_;
  QImage stand_in_;

  Wanted asked_;
  Wanted failed_;
  quint64 generation_ = 0;
  bool decoding_ = false;
  bool awaiting_adoption_ = false;
  QFuture<void> job_;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners_;
};

}  // namespace vandrel
