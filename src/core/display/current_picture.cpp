#include "core/display/current_picture.h"

#include "core/platform/path_resolver.h"
#include "core/pictures/picture_loader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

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

// The size a JPEG decoder outputs for a box: the smallest eighth of the
// picture that covers it (it scales by 1/8 to 8/8 while decoding).
QSize eighths_covering(QSize picture, QSize box) {
  const double f = std::max(double(box.width()) / picture.width(),
                            double(box.height()) / picture.height());
  const int eighths = std::clamp(int(std::ceil(f * 8 - 1e-9)), 1, 8);
  return QSize(int((qint64(picture.width()) * eighths + 7) / 8),
               int((qint64(picture.height()) * eighths + 7) / 8));
}

}  // namespace

void CurrentPicture::note_decode(QSize decoded) {
  largest_decode_ = std::max(largest_decode_, whole_bytes(decoded));
}

std::shared_ptr<CurrentPicture> CurrentPicture::open(const QString& path) {
  const QSize size = read_picture_size(path);
  if (!size.isValid() || size.isEmpty()) return nullptr;
  const bool in_parts = whole_bytes(size) > kWholeDecodeBytes && picture_decodes_parts(path);
  std::shared_ptr<CurrentPicture> picture(new CurrentPicture(path, size, in_parts));
  picture->held_.setFileName(resolve_path(path));
  if (picture->held_.open(QIODevice::ReadOnly)) {
    const QString held = name_of_open_file(picture->held_);
    if (!held.isEmpty()) picture->source_ = held;
  }
  return picture;
}

const QImage& CurrentPicture::whole() {
  if (!whole_tried_) {
    whole_tried_ = true;
    whole_ = load_picture(source_);
    note_decode(size_);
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
  note_decode(shown.size());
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
  note_decode(in_parts_ ? eighths_covering(size_, box) : size_);
  return scaled_;
}

}  // namespace vandrel
