#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

namespace vandrel {

// Decodes the pictures of a thumbnail page side by side, on a pool of as
// many threads as the machine has cores. Each picture is decoded at the
// size it is shown (JPEG scales while decoding), never whole and then
// shrunk where the format allows it. Workers make QImages only; the caller
// turns them into pixmaps on the GUI thread.
class ThumbnailLoader {
 public:
  ThumbnailLoader();

  // One image per path, in the order given, each stretched to `box`; a null
  // image where a picture cannot be loaded. Returns when all are done.
  QList<QImage> load(const QStringList& paths, QSize box);

  int thread_count() const { return pool_.maxThreadCount(); }

 private:
  QThreadPool pool_;
};

}  // namespace vandrel
