#include "core/display/picture_opening.h"

#include "core/display/current_picture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

namespace {

// Openings read headers and thumbnails only; two let a new one go ahead
// of a slow one that was given up.
QThreadPool& opening_pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

}  // namespace

PictureOpening::PictureOpening(QObject* parent) : QObject(parent) {}

PictureOpening::~PictureOpening() { job_.cancel(); }

void PictureOpening::open(const QString& path, Opened opened) {
  job_.cancel();
  const quint64 generation = ++generation_;
  set_waiting(true);
  QFuture<std::shared_ptr<CurrentPicture>> reading =
      QtConcurrent::run(&opening_pool(), [path] { return CurrentPicture::open_with_stand_in(path); });
  // The opening's owner may go (a View window closed) while a picture is
  // read: the answer then finds no one, rather than an object half gone.
  job_ = reading.then(QCoreApplication::instance(),
                      [self = QPointer<PictureOpening>(this), generation,
                       opened = std::move(opened)](std::shared_ptr<CurrentPicture> picture) {
    if (!self || generation != self->generation_) return;
    opened(std::move(picture));
    if (!self) return;
    self->set_waiting(false);
    // Work held may open another picture: it then holds what follows.
    while (self && !self->waiting_ && !self->held_.empty()) {
      auto work = std::move(self->held_.front());
      self->held_.pop_front();
      work();
    }
  });
}

void PictureOpening::then(std::function<void()> work) {
  if (waiting_)
    held_.push_back(std::move(work));
  else
    work();
}

void PictureOpening::drop() {
  job_.cancel();
  ++generation_;
  held_.clear();
  set_waiting(false);
}

void PictureOpening::set_waiting(bool waiting) {
  if (waiting_ == waiting) return;
  waiting_ = waiting;
  emit waiting_changed(waiting);
}

}  // namespace vandrel
