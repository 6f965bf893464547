#include "gui/display/picture_controls.h"

#include "core/display/current_picture.h"

#include <QMouseEvent>
#include <QPaintEvent>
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
  scaled_to_ = QSize();
  const int b = 2 * frameWidth();
  resize(drawn_size() + QSize(b, b));
}

void PictureBox::show_scaled_to(QSize size) {
  scaled_to_ = picture_ && size != picture_->size() ? size : QSize();
  const int b = 2 * frameWidth();
  resize(drawn_size() + QSize(b, b));
  update();
}

QSize PictureBox::drawn_size() const {
  if (!picture_) return QSize(0, 0);
  return scaled_to_.isValid() ? scaled_to_ : picture_->size();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!picture_) return;
  const QRect content = contentsRect();
  QPainter painter(this);
  painter.setClipRect(content);
  if (scaled_to_.isValid()) {
    const QImage image = picture_->for_box(scaled_to_ * devicePixelRatio());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(content.topLeft(), scaled_to_), image);
    return;
  }
  // Ask for all that is on screen, not just what this paint repaints, so a
  // partly covered box is not decoded again for each uncovered piece.
  const QRect on_screen = event->rect() | visibleRegion().boundingRect();
  const PicturePart part = picture_->part((on_screen & content).translated(-content.topLeft()));
  if (part.image.isNull()) return;
  painter.drawImage(content.topLeft() + part.at, part.image);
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
