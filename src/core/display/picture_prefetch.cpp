#include "core/display/picture_prefetch.h"

#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

namespace {

struct FileState {
  QDateTime modified;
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
  const QSize size = read_picture_size(path);
  if (!size.isValid()) return {};
  if (box.width() >= size.width() || box.height() >= size.height()) return load_picture(path);
  return load_picture_scaled(path, box);
}

void PicturePrefetch::prepare(const QString& path, QSize box) {
  // Asked again for what is under way or ready: kept (take checks the file).
  if (!path_.isEmpty() && path == path_ && box == box_) return;
  drop();
  path_ = path;
  box_ = box;
  job_ = QtConcurrent::run(&pool_, [path, box] {
    const FileState before = file_state(path);
    Decoded decoded;
    if (before.size < 0) return decoded;
    decoded.image = decode_for_box(path, box);
    // A file rewritten while it was read gives nothing rather than a mix.
    if (file_state(path) != before) return Decoded{};
    decoded.modified = before.modified;
    decoded.size = before.size;
    return decoded;
  });
}

QImage PicturePrefetch::take(const QString& path, QSize box) {
  if (path_.isEmpty() || path != path_ || box != box_) {
    drop();
    return {};
  }
  const Decoded decoded = job_.result();
  drop();
  if (decoded.image.isNull() || file_state(path) != FileState{decoded.modified, decoded.size})
    return {};
  return decoded.image;
}

void PicturePrefetch::drop() {
  path_.clear();
  box_ = QSize();
  job_ = QFuture<Decoded>();
}

}  // namespace vandrel
