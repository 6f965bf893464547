#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace vandrel {

class CurrentPicture;

// Decodes the picture the person will most likely ask for next, in the
// background, at the size it will be drawn, so that showing it needs no
// decode. Holds one picture at most; it is handed out only while the path,
// the size drawn and the file (modification time and size) are as they
// were when it was decoded.
class PicturePrefetch {
 public:
  PicturePrefetch();
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // Starts decoding `path` for a `box` of that many pixels, replacing what
  // was prepared before (kept when it is the same path and box). An empty
  // box asks for the whole picture.
  void prepare(const QString& path, QSize box);
  // The same with the box found from the picture's size, read by the
  // decode itself (so not on the caller's thread); kept when it is the
  // same path.
  using BoxFor = std::function<QSize(QSize picture)>;
  void prepare(const QString& path, BoxFor box_for);

  // The picture prepared for exactly this path and box, when it is ready
  // and the file is unchanged since; a null image otherwise (never waits).
  // What was prepared is given up either way.
  QImage take(const QString& path, QSize box);
  // Hands what was prepared for the picture's path and `box` to `picture`:
  // at once when ready, else when its decode ends (the picture asks for no
  // decode of its own meanwhile). What was prepared is given up either way.
  void hand_to(const std::shared_ptr<CurrentPicture>& picture, QSize box);

  // Gives up what was prepared.
  void drop();

  // Waits until the decode under way is done (the pause before the next
  // Forward, for tests and benchmarks).
  void wait_until_ready() { job_.waitForFinished(); }

  // The path being prepared or ready; empty when none.
  const QString& prepared_path() const { return path_; }

  // The image drawn into `box`: whole when the box reaches the picture's
  // size on a side (as the stretched display draws it), scaled otherwise.
  static QImage decode_for_box(const QString& path, QSize box);

 private:
  struct Decoded {
    QImage image;
    QSize box;
    QDateTime modified;
    qint64 size = -1;
  };

  static QImage usable(const Decoded& decoded, const QString& path, QSize box);
  static QImage decode_for_box(const QString& path, QSize box, QSize size);
  void start(const QString& path, BoxFor box_for);

  QString path_;
  QSize box_;
  bool fixed_box_ = false;  // else the decode finds the box
  QFuture<Decoded> job_;
  // One decode at a time, so a quick run of Forwards never holds more than
  // the picture being decoded and the one asked for.
  QThreadPool pool_;
};

}  // namespace vandrel
