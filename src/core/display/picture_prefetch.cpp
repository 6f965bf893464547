/*
 * Decodes one likely next picture on a single-thread pool and hands it out only while its file
 * still matches. prepare starts a job through start. The job records the file's modification time
 * and size, decodes at the box chosen from the picture's size, and throws the result away if the
 * file changed meanwhile. take and hand_to both give up the job and then check its result with
 * usable against the path, the box and the file's present state. hand_to does this at once when
 * the job is finished, and otherwise as a continuation of it.
 */
#include "core/display/picture_prefetch.h"

#include "core/display/current_picture.h"
#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

namespace {

struct FileState {
  QDateTime modified;
  // A size of -1 marks a path that is not a regular file; start treats it as nothing to decode.
  qint64 size = -1;
  bool operator==(const FileState&) const = default;
};

FileState file_state(const QString& path) {
  const QFileInfo info(resolve_path(path));
  if (!info.isFile()) return {};
  return {info.lastModified(), info.size()};
}

}  // namespace

PicturePrefetch::PicturePrefetch() { pool_.setMaxThreadCount(1); }

PicturePrefetch::~PicturePrefetch() {
  drop();
  pool_.waitForDone();
}

QImage PicturePrefetch::decode_for_box(const QString& path, QSize box) {
  if (box.isEmpty()) return load_picture(path);
  return decode_for_box(path, box, read_picture_size(path));
}

QImage PicturePrefetch::decode_for_box(const QString& path, QSize box, QSize size) {
  if (box.isEmpty()) return load_picture(path);
  if (!size.isValid()) return {};
  // A box that reaches the picture's size on either side gets the whole decode: a 1000x800 picture
  // for a 1200x500 box loads whole, since 1200 reaches 1000.
  if (box.width() >= size.width() || box.height() >= size.height()) return load_picture(path);
  return load_picture_scaled(path, box);
}

void PicturePrefetch::prepare(const QString& path, QSize box) {
  // Asked again for what is under way or ready: kept (take checks the file).
  if (!path_.isEmpty() && path == path_ && fixed_box_ && box == box_) return;
  start(path, [box](QSize) { return box; });
  // Set after start, because the drop inside start clears fixed_box_ and box_.
  fixed_box_ = true;
  box_ = box;
}

void PicturePrefetch::prepare(const QString& path, BoxFor box_for) {
  // The box_for function is not compared, so any same-path request with a computed box keeps the
  // job under way or ready.
  if (!path_.isEmpty() && path == path_ && !fixed_box_) return;
  start(path, std::move(box_for));
}

void PicturePrefetch::start(const QString& path, BoxFor box_for) {
  drop();
  path_ = path;
  job_ = QtConcurrent::run(&pool_, [path, box_for = std::move(box_for)] {
    const FileState before = file_state(path);
    Decoded decoded;
    if (before.size < 0) return decoded;
    const QSize size = read_picture_size(path);
    if (!size.isValid()) return decoded;
    decoded.box = box_for(size);
    decoded.image = decode_for_box(path, decoded.box, size);
    // A file rewritten while it was read gives nothing rather than a mix.
    if (file_state(path) != before) return Decoded{};
    decoded.modified = before.modified;
    decoded.size = before.size;
    return decoded;
  });
}

QImage PicturePrefetch::usable(const Decoded& decoded, const QString& path, QSize box) {
  if (decoded.image.isNull() || decoded.box != box ||
      file_state(path) != FileState{decoded.modified, decoded.size})
    return {};
  return decoded.image;
}

QImage PicturePrefetch::take(const QString& path, QSize box) {
  // The result is read only from a finished job, so take never blocks.
  const bool same = !path_.isEmpty() && path == path_ && job_.isFinished();
  const QFuture<Decoded> job = job_;
  // Copied before drop, which empties job_ and path_.
  drop();
  return same ? usable(job.result(), path, box) : QImage();
}

void PicturePrefetch::hand_to(const std::shared_ptr<CurrentPicture>& picture, QSize box) {
  const bool same = picture && !path_.isEmpty() && picture->path() == path_;
  const QFuture<Decoded> job = job_;
  drop();
  if (!same) return;
  const QString path = picture->path();
  if (job.isFinished()) {
    picture->adopt(usable(job.result(), path, box));
    return;
  }
  // The check of the file runs where the decode ran, off the window's thread.
  picture->adopt_when_done(
      QFuture<Decoded>(job).then([path, box](const Decoded& decoded) { return usable(decoded, path, box); }));
}

void PicturePrefetch::drop() {
  path_.clear();
  box_ = QSize();
  fixed_box_ = false;
  job_ = QFuture<Decoded>();
}

}  // namespace vandrel
