#include "display/picture_controls.h"

#include "display/current_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace vandrel {

PictureControl::PictureControl(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

void PictureControl::set_picture(std::shared_ptr<CurrentPicture> picture) {
  picture_ = std::move(picture);
  update();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
  const bool ends_double_click = std::exchange(ending_double_click_, false);
  if (event->button() == Qt::LeftButton && !ends_double_click &&
      rect().contains(event->position().toPoint()))
    emit clicked();
  QFrame::mouseReleaseEvent(event);
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ending_double_click_ = true;
    emit double_clicked();
  }
  QFrame::mouseDoubleClickEvent(event);
}

void PictureBox::set_picture(std::shared_ptr<CurrentPicture> picture) {
  PictureControl::set_picture(std::move(picture));
  const int b = 2 * frameWidth();
  resize(picture_ ? picture_->size() + QSize(b, b) : QSize(b, b));
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!picture_) return;
  const QImage& image = picture_->whole();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setClipRect(contentsRect());
  painter.drawImage(contentsRect().topLeft(), image);
}

void StretchImage::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!picture_) return;
  const QRect target = contentsRect();
  const QImage image = picture_->for_box(target.size() * devicePixelRatio());
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
}

}  // namespace vandrel
