#include "core/display/current_picture.h"

#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/exif_preview.h"
#include "core/thumbnails/shared_thumbnail_cache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

namespace {

qint64 whole_bytes(QSize size) { return qint64(size.width()) * size.height() * 4; }

// The name under which an open file stays readable whatever becomes of its
// own name; "" where the system offers none.
QString name_of_open_file(const QFile& file) {
  if (!file.isOpen()) return {};
  const QString name = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
  return QFileInfo(name).isFile() ? name : QString();
}

// The decodes the controls ask for. Two at a time: one still running for a
// picture stepped past leaves room for the picture now asked for.
QThreadPool& decode_pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

// The cheapest small picture that stands for the whole: the desktop's
// cached thumbnail (256 pixels when the large one is there), else the
// preview a JPEG's EXIF block or a HEIF file carries.
QImage read_stand_in(const QString& path, QSize size) {
  const QFileInfo info(resolve_path(path));
  const SharedThumbnailCache cache(SharedThumbnailCache::default_root());
  QImage image = cache.find(info, QSize(SharedThumbnailCache::kLargeSide, SharedThumbnailCache::kLargeSide));
  if (!image.isNull()) return image;
  image = load_exif_preview(path, size);
  if (!image.isNull()) return image;
  return load_embedded_thumbnail(path, QSize(1, 1));
}

bool covers(const QImage& image, QSize box) {
  return !image.isNull() && image.width() >= box.width() && image.height() >= box.height();
}

}  // namespace

CurrentPicture::~CurrentPicture() { job_.cancel(); }

std::shared_ptr<CurrentPicture> CurrentPicture::open(const QString& path) {
  const QSize size = read_picture_size(path);
  if (!size.isValid() || size.isEmpty()) return nullptr;
  const bool in_parts = whole_bytes(size) > kWholeDecodeBytes && picture_decodes_parts(path);
  std::shared_ptr<CurrentPicture> picture(new CurrentPicture(path, size, in_parts));
  picture->held_ = std::make_shared<QFile>(resolve_path(path));
  // Opened on a worker, the file lives on with the window's thread.
  if (const QCoreApplication* app = QCoreApplication::instance())
    picture->held_->moveToThread(app->thread());
  if (picture->held_->open(QIODevice::ReadOnly)) {
    const QString held = name_of_open_file(*picture->held_);
    if (!held.isEmpty()) picture->source_ = held;
  }
  return picture;
}

std::shared_ptr<CurrentPicture> CurrentPicture::open_with_stand_in(const QString& path) {
  auto picture = open(path);
  // By its own name: the desktop's cache knows a picture by it, not by the
  // held file's.
  if (picture) picture->stand_in_ = read_stand_in(picture->path(), picture->size_);
  return picture;
}

void CurrentPicture::when_decoded(QObject* owner, std::function<void()> done) {
  std::erase_if(listeners_, [owner](const auto& l) { return !l.first || l.first == owner; });
  listeners_.emplace_back(owner, std::move(done));
}

QImage CurrentPicture::best_at_hand() const {
  if (whole_tried_ && !whole_.isNull()) return whole_;
  if (scaled_.isNull()) return stand_in_;
  if (stand_in_.isNull()) return scaled_;
  return scaled_.width() >= stand_in_.width() ? scaled_ : stand_in_;
}

CurrentPicture::Drawable CurrentPicture::drawable_for_box(QSize box) {
  const QRect all(QPoint(0, 0), size_);
  if (whole_tried_ && !whole_.isNull()) return {whole_, all, true};
  if (box.isEmpty()) return {};
  if (covers(scaled_, box)) return {scaled_, all, true};
  const bool covers_a_side = box.width() >= size_.width() || box.height() >= size_.height();
  if (covers_a_side && whole_bytes(size_) <= kWholeDecodeBytes)
    ask({Wanted::Whole, {}, {}});
  else
    ask({Wanted::Box, box, {}});
  return {best_at_hand(), all, false};
}

CurrentPicture::Drawable CurrentPicture::drawable_part(QRect shown) {
  const QRect all(QPoint(0, 0), size_);
  shown &= all;
  if (shown.isEmpty()) return {};
  if (!in_parts_) {
    if (whole_tried_ && !whole_.isNull()) return {whole_, all, true};
    ask({Wanted::Whole, {}, {}});
  } else {
    if (!part_.image.isNull() && QRect(part_.at, part_.image.size()).contains(shown))
      return {part_.image, QRect(part_.at, part_.image.size()), true};
    ask({Wanted::Part, {}, shown});
  }
  return {best_at_hand(), all, false};
}

void CurrentPicture::adopt_when_done(QFuture<QImage> coming) {
  job_.cancel();
  decoding_ = true;
  awaiting_adoption_ = true;
  const quint64 generation = ++generation_;
  std::weak_ptr<CurrentPicture> weak = weak_from_this();
  job_ = coming.then(QCoreApplication::instance(), [weak, generation](QImage image) {
    auto picture = weak.lock();
    if (!picture || generation != picture->generation_) return;
    picture->awaiting_adoption_ = false;
    picture->adopt(std::move(image));
    picture->arrived(generation, {}, QImage());
  });
}

void CurrentPicture::ask(Wanted wanted) {
  if (awaiting_adoption_ || (wanted == asked_ && decoding_)) return;
  // A decode that gave nothing is not tried again at every repaint.
  if (wanted == failed_ || (wanted.kind == Wanted::Whole && whole_tried_)) return;
  job_.cancel();  // one not yet begun is not begun
  asked_ = wanted;
  decoding_ = true;
  const quint64 generation = ++generation_;
  QFuture<QImage> decode = QtConcurrent::run(
      &decode_pool(), [held = held_, source = source_, wanted]() -> QImage {
        // `held` keeps the file, and so `source`, open until the decode ends.
        switch (wanted.kind) {
          case Wanted::Whole: return load_picture(source);
          case Wanted::Box: return load_picture_scaled(source, wanted.box);
          case Wanted::Part: return load_picture_part(source, wanted.part);
          case Wanted::None: break;
        }
        return {};
      });
  std::weak_ptr<CurrentPicture> weak = weak_from_this();
  job_ = decode.then(QCoreApplication::instance(), [weak, generation, wanted](QImage image) {
    if (auto picture = weak.lock()) picture->arrived(generation, wanted, std::move(image));
  });
}

void CurrentPicture::arrived(quint64 generation, const Wanted& wanted, QImage image) {
  if (generation != generation_) return;
  decoding_ = false;
  if (image.isNull() && wanted.kind != Wanted::None) failed_ = wanted;
  switch (wanted.kind) {
    case Wanted::Whole:
      whole_tried_ = true;
      whole_ = std::move(image);
      break;
    case Wanted::Box:
      adopt(std::move(image));
      break;
    case Wanted::Part:
      if (!image.isNull()) part_ = {std::move(image), wanted.part.topLeft()};
      break;
    case Wanted::None: break;
  }
  // A listener may replace this picture: the list is copied first.
  const auto listeners = listeners_;
  const auto self = shared_from_this();
  for (const auto& [owner, done] : listeners)
    if (owner) done();
}

const QImage& CurrentPicture::whole() {
  if (!whole_tried_) {
    whole_tried_ = true;
    whole_ = load_picture(source_);
    scaled_ = QImage();
    part_ = {};
  }
  return whole_;
}

PicturePart CurrentPicture::part(QRect shown) {
  shown &= QRect(QPoint(0, 0), size_);
  if (shown.isEmpty()) return {};
  if (!in_parts_) return {whole(), QPoint(0, 0)};
  if (!part_.image.isNull() && QRect(part_.at, part_.image.size()).contains(shown)) return part_;
  part_ = {load_picture_part(source_, shown), shown.topLeft()};
  return part_;
}

void CurrentPicture::adopt(QImage decoded) {
  if (decoded.isNull() || whole_tried_) return;
  if (decoded.size() != size_) {
    scaled_ = std::move(decoded);
    return;
  }
  whole_tried_ = true;
  whole_ = std::move(decoded);
  scaled_ = QImage();
}

QImage CurrentPicture::for_box(QSize box) {
  if (whole_tried_ && !whole_.isNull()) return whole_;
  if (box.isEmpty()) return {};
  // A decode already at least as large as the box is drawn from as it is.
  if (!scaled_.isNull() && scaled_.width() >= box.width() && scaled_.height() >= box.height())
    return scaled_;
  const bool covers_a_side = box.width() >= size_.width() || box.height() >= size_.height();
  if (covers_a_side && whole_bytes(size_) <= kWholeDecodeBytes) return whole();
  scaled_ = load_picture_scaled(source_, box);
  return scaled_;
}

}  // namespace vandrel
