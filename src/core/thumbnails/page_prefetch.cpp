#include "core/thumbnails/page_prefetch.h"

#include "core/platform/path_resolver.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

ThumbnailPagePrefetch::ThumbnailPagePrefetch(ThumbnailLoader& loader) : loader_(loader) {
  driver_.setMaxThreadCount(1);
}

ThumbnailPagePrefetch::~ThumbnailPagePrefetch() { forget(); }

QList<ThumbnailPagePrefetch::Stamp> ThumbnailPagePrefetch::stamps_of(const QStringList& paths) {
  QList<Stamp> stamps;
  stamps.reserve(paths.size());
  for (const QString& path : paths) {
    const QFileInfo file(resolve_path(path));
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
  stop_ = std::make_shared<std::atomic_bool>(false);
  page_ = QtConcurrent::run(&driver_, [&loader = loader_, paths, box, shape, stop = stop_] {
    return loader.load(paths, box, shape, stop.get());
  });
}

std::optional<QList<QImage>> ThumbnailPagePrefetch::take(const QStringList& paths, QSize box,
                                                         ThumbnailShape shape) {
  if (paths_.isEmpty() || paths != paths_ || box != box_ || shape != shape_ ||
      (stop_ && stop_->load())) {
    forget();
    return std::nullopt;
  }
  page_.waitForFinished();
  const bool unchanged = stamps_of(paths) == stamps_;
  QList<QImage> page = page_.result();
  forget();
  if (!unchanged || page.size() != paths.size()) return std::nullopt;
  ++taken_;
  return page;
}

void ThumbnailPagePrefetch::forget() {
  if (stop_) stop_->store(true);
  // The pictures being decoded finish; the rest of the page is not begun.
  page_.waitForFinished();
  page_ = {};
  stop_.reset();
  paths_.clear();
  stamps_.clear();
  box_ = {};
}

void ThumbnailPagePrefetch::stop() {
  if (stop_) stop_->store(true);
}

void ThumbnailPagePrefetch::wait() { page_.waitForFinished(); }

}  // namespace vandrel
