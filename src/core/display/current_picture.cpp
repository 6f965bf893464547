#include "display/current_picture.h"

#include "platform/picture_loader.h"

namespace vandrel {

std::shared_ptr<CurrentPicture> CurrentPicture::open(const QString& path) {
  const QSize size = read_picture_size(path);
  if (!size.isValid() || size.isEmpty()) return nullptr;
  return std::shared_ptr<CurrentPicture>(new CurrentPicture(path, size));
}

const QImage& CurrentPicture::whole() {
  if (!whole_tried_) {
    whole_tried_ = true;
    whole_ = load_picture(path_);
    scaled_ = QImage();
  }
  return whole_;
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
  if (whole_tried_) return whole_;
  if (box.isEmpty()) return {};
  // A decode already at least as large as the box is drawn from as it is.
  if (!scaled_.isNull() && scaled_.width() >= box.width() && scaled_.height() >= box.height())
    return scaled_;
  if (box.width() >= size_.width() || box.height() >= size_.height()) return whole();
  scaled_ = load_picture_scaled(path_, box);
  return scaled_;
}

}  // namespace vandrel
