#include "gui/shows/zoomed_picture.h"

#include "core/display/current_picture.h"
#include "core/display/zoom_tiles.h"
#include "core/display/zoom_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace vandrel {

ZoomedPicture::ZoomedPicture(const ZoomView& zoom, QWidget* parent)
    : PictureBox(parent), zoom_(zoom) {}

ZoomedPicture::~ZoomedPicture() = default;

ZoomTiles& ZoomedPicture::tiles() {
  // Made for each picture as it is first zoomed; the last picture's go with
  // it, and their decodes not yet started with them.
  if (!tiles_ || tiles_->picture() != picture_.get()) {
    tiles_ = std::make_unique<ZoomTiles>(picture_);
    connect(tiles_.get(), &ZoomTiles::arrived, this, qOverload<>(&QWidget::update));
  }
  // The fitted decode is drawn scaled until sharper pixels come.
  if (!tiles_->has_backdrop()) tiles_->set_backdrop(picture_->held_decode());
  return *tiles_;
}

void ZoomedPicture::show_busy_over_picture(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

bool ZoomedPicture::drawn_sharp() const {
  if (zoom_.fitted() || !picture_) return true;
  return drawn_sharp_ && sharp_picture_ == picture_.get() && sharp_scale_ == zoom_.scale() &&
         sharp_offset_ == zoom_.offset();
}

void ZoomedPicture::paintEvent(QPaintEvent* event) {
  if (zoom_.fitted() || !picture_) {
    show_busy_over_picture(false);
    // Another picture's tiles are of no more use.
    if (tiles_ && tiles_->picture() != picture_.get()) tiles_.reset();
    PictureBox::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // Decoded at the device's pixels: on a dense screen a picture pixel
  // covers more than one of them before the zoom reaches its own size.
  const double scale = zoom_.scale();
  const double device_scale = scale * devicePixelRatioF();
  const ZoomTiles::Drawing drawing = tiles().visible(zoom_.visible_part(), device_scale);
  // Enlarged a lot, the pixels show as they are.
  if (device_scale < 2) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const ZoomTiles::Piece& piece : drawing.pieces)
    painter.drawImage(
        QRectF(zoom_.offset() + piece.at.topLeft() * scale, piece.at.size() * scale),
        piece.image);
  drawn_sharp_ = drawing.sharp;
  sharp_scale_ = scale;
  sharp_offset_ = zoom_.offset();
  sharp_picture_ = picture_.get();
  show_busy_over_picture(!drawing.sharp);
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
