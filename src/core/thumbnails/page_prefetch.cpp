/*
 * Prepares one thumbnail page through the loader and remembers its paths, box, shape and each
 * file's modification time and size; the loader's futures are handed over only when a later
 * request matches all of them, and a mismatch, a stop or a new prepare cancels the page.
 */
#include "core/thumbnails/page_prefetch.h"

#include "core/platform/path_resolver.h"

#include <QFileInfo>

namespace vandrel {

ThumbnailPagePrefetch::ThumbnailPagePrefetch(ThumbnailLoader& loader) : loader_(loader) {}

ThumbnailPagePrefetch::~ThumbnailPagePrefetch() { forget(); }

QList<ThumbnailPagePrefetch::Stamp> ThumbnailPagePrefetch::stamps_of(const QStringList& paths) {
  QList<Stamp> stamps;
  stamps.reserve(paths.size());
  for (const QString& path : paths) {
    const QFileInfo file(resolve_path(path));
    // A missing file gets a default Stamp with size -1, so a file that appears or vanishes later
    // no longer matches.
    stamps.append(file.exists() ? Stamp{file.lastModified(), file.size()} : Stamp{});
  }
  return stamps;
}

void ThumbnailPagePrefetch::prepare(const QStringList& paths, QSize box, ThumbnailShape shape) {
  forget();
  if (paths.isEmpty() || box.isEmpty()) return;
  paths_ = paths;
  box_ = box;
  shape_ = shape;
  stamps_ = stamps_of(paths);
  page_ = loader_.start(paths, box, shape);
}

std::optional<QList<QFuture<QImage>>> ThumbnailPagePrefetch::take(const QStringList& paths,
                                                                  QSize box, ThumbnailShape shape) {
  if (paths_.isEmpty() || paths != paths_ || box != box_ || shape != shape_ || stopped_ ||
      stamps_of(paths) != stamps_) {
    forget();
    return std::nullopt;
  }
  // Moving the futures out hands them to the caller; the fields are cleared so that a second take
  // of the same page misses.
  QList<QFuture<QImage>> page = std::move(page_);
  page_.clear();
  paths_.clear();
  stamps_.clear();
  box_ = {};
  ++taken_;
  return page;
}

void ThumbnailPagePrefetch::forget() {
  stop();
  page_.clear();
  stopped_ = false;
  paths_.clear();
  stamps_.clear();
  box_ = {};
}

void ThumbnailPagePrefetch::stop() {
  for (QFuture<QImage>& picture : page_) picture.cancel();
  stopped_ = true;
}

void ThumbnailPagePrefetch::wait() {
  for (QFuture<QImage>& picture : page_) picture.waitForFinished();
}

}  // namespace vandrel
