#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

namespace vandrel {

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

  // The picture prepared for exactly this path and box, when the file is
  // unchanged since; a null image otherwise. Waits for a decode still under
  // way. What was prepared is given up either way.
  QImage take(const QString& path, QSize box);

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
    QDateTime modified;
    qint64 size = -1;
  };

  QString path_;
  QSize box_;
  QFuture<Decoded> job_;
  // One decode at a time, so a quick run of Forwards never holds more than
  // the picture being decoded and the one asked for.
  QThreadPool pool_;
};

}  // namespace vandrel
