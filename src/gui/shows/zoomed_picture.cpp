#include "gui/shows/zoomed_picture.h"

#include "core/display/current_picture.h"
#include "core/display/zoom_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace vandrel {

ZoomedPicture::ZoomedPicture(const ZoomView& zoom, QWidget* parent)
    : PictureBox(parent), zoom_(zoom) {}

void ZoomedPicture::paintEvent(QPaintEvent* event) {
  if (zoom_.fitted() || !picture_) {
    PictureBox::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // Decoded at the device's pixels: on a dense screen a picture pixel
  // covers more than one of them before the zoom reaches its own size.
  const double scale = zoom_.scale();
  const CurrentPicture::ZoomedPart part =
      picture_->zoomed_part(zoom_.visible_part(), scale * devicePixelRatioF());
  if (part.image.isNull()) return;
  const QRectF target(zoom_.offset() + QPointF(part.at.topLeft()) * scale,
                      QSizeF(part.at.size()) * scale);
  // Enlarged a lot, the pixels show as they are.
  if (scale * devicePixelRatioF() < 2) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, part.image);
}

void ZoomedPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    dragging_ = false;
    last_ = event->position().toPoint();
  }
  PictureBox::mousePressEvent(event);
}

void ZoomedPicture::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (pressed_ && !zoom_.fitted() && (event->buttons() & Qt::LeftButton)) {
    if (!dragging_ && (at - last_).manhattanLength() >= QApplication::startDragDistance())
      dragging_ = true;
    if (dragging_) {
      emit dragged(at - last_);
      last_ = at;
    }
  }
  PictureBox::mouseMoveEvent(event);
}

void ZoomedPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = false;
    // A drag that panned is no click.
    if (std::exchange(dragging_, false)) {
      event->accept();
      return;
    }
  }
  PictureBox::mouseReleaseEvent(event);
}

}  // namespace vandrel
