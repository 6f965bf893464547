#pragma once

#include "core/thumbnails/shared_thumbnail_cache.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

namespace vandrel {

// Where a thumbnail may come from before its picture is decoded.
struct ThumbnailSources {
  // The preview a camera embeds in a JPEG's EXIF block.
  bool exif_previews = true;
  // The desktop's shared thumbnail cache ("thumbnails" directory); empty for
  // none. Entries are read before decoding and written after.
  QString cache_root = SharedThumbnailCache::default_root();
};

// How a thumbnail takes its slot: stretched over the whole slot as
// designed, or in its own proportions, as large as fits.
enum class ThumbnailShape { Stretched, Kept };

// Fills the pictures of a thumbnail page side by side, on a pool of as many
// threads as the machine has cores. Each slot comes, fastest first, from
// the shared thumbnail cache, from the JPEG's embedded preview, the
// thumbnail a HEIF file carries or a TIFF's reduced image, or from
// decoding the picture at about the size it is shown (JPEG and WebP scale
// while decoding); a decode is then left in the cache for the next visit.
// Workers make QImages only; the caller turns them into pixmaps on the GUI
// thread.
class ThumbnailLoader {
 public:
  explicit ThumbnailLoader(ThumbnailSources sources = {});

  // Starts the page and returns at once: a future for each path, in the
  // order given, of its image stretched to `box` or fitted within it by
  // `shape` (null where a picture cannot be loaded). The pictures are begun
  // in that order; one whose future is cancelled before it is begun is
  // never made.
  QList<QFuture<QImage>> start(const QStringList& paths, QSize box,
                               ThumbnailShape shape = ThumbnailShape::Stretched);

  // The same page, waited for: one image per path, in the order given.
  QList<QImage> load(const QStringList& paths, QSize box,
                     ThumbnailShape shape = ThumbnailShape::Stretched);

  // One picture's slot, on the calling thread.
  QImage load_one(const QString& path, QSize box,
                  ThumbnailShape shape = ThumbnailShape::Stretched) const;

  int thread_count() const { return pool_.maxThreadCount(); }
  // Waits until no picture is being made, stopped pages' too (tests and
  // benchmarks).
  void wait_until_idle() { pool_.waitForDone(); }

 private:
  bool exif_previews_;
  SharedThumbnailCache cache_;
  QThreadPool pool_;
};

}  // namespace vandrel
