#pragma once

#include "core/thumbnails/thumbnail_loader.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

#include <optional>

namespace vandrel {

// The next thumbnail page, made off the window's thread while a page is
// shown, so that paging forward draws at once. One page is prepared at a
// time, through the loader's own pool, and a page the window asks for
// otherwise first stops what is being prepared: the pictures of a stopped
// page not begun yet are never begun, so the pool's threads decode at most
// one picture each, whichever page it is of. Nothing here waits on the
// pictures but wait(). What is kept is ten slot-sized images.
class ThumbnailPagePrefetch {
 public:
  explicit ThumbnailPagePrefetch(ThumbnailLoader& loader);
  ~ThumbnailPagePrefetch();
  ThumbnailPagePrefetch(const ThumbnailPagePrefetch&) = delete;
  ThumbnailPagePrefetch& operator=(const ThumbnailPagePrefetch&) = delete;

  // Starts making the page of `paths` at `box` in `shape`, in place of any
  // other.
  void prepare(const QStringList& paths, QSize box,
               ThumbnailShape shape = ThumbnailShape::Stretched);

  // The page of `paths` at `box` in `shape` if it is the one prepared and
  // none of its files has changed since: the loader's futures of it, made
  // or still being made. Otherwise what was being prepared is stopped and
  // nothing is given, for the caller to load the page itself.
  std::optional<QList<QFuture<QImage>>> take(const QStringList& paths, QSize box,
                                             ThumbnailShape shape = ThumbnailShape::Stretched);

  // Stops what is being prepared and forgets the page; the pictures being
  // decoded finish on their own.
  void forget();
  // Stops what is being prepared.
  void stop();

  // Waits until the page being prepared is made (tests and benchmarks).
  void wait();

  // How many pages were given from what was prepared.
  int pages_taken() const { return taken_; }

 private:
  // What a file was when its page was prepared: a change since means its
  // thumbnail may be another picture's.
  struct Stamp {
    QDateTime modified;
    qint64 size = -1;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  static QList<Stamp> stamps_of(const QStringList& paths);

  ThumbnailLoader& loader_;
  QStringList paths_;
  QSize box_;
  ThumbnailShape shape_ = ThumbnailShape::Stretched;
  QList<Stamp> stamps_;
  QList<QFuture<QImage>> page_;
  bool stopped_ = false;
  int taken_ = 0;
};

}  // namespace vandrel
