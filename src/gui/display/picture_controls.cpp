/*
 * Draws the current picture in two framed controls. Each asks the shared CurrentPicture for a
 * drawable at paint time and repaints, updating the busy pointer, when the picture reports a
 * decode. PictureBox paints either the part on screen at the picture's own size or a whole scaled
 * copy; StretchImage paints a copy sized to its contents. A click is emitted only for a left
 * release inside the control that does not end a double-click.
 */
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
  if (picture_)
    picture_->when_decoded(this, [this] {
      update();
      show_pointer();
    });
  // The pointer is set at once, since the new picture may be null or may already be decoding.
  show_pointer();
  update();
}

void PictureControl::set_opening(bool opening) {
  opening_ = opening;
  show_pointer();
}

void PictureControl::show_pointer() {
  if (opening_ || (picture_ && picture_->decoding()))
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
  // The flag is read and cleared on every release, so it only ever affects the release right after
  // a double-click.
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
  // The box takes the picture's size plus the border on both sides: a 640x480 picture with a
  // 1-pixel frame gives 642x482; with no picture only the borders remain.
  const int b = 2 * frameWidth();
  resize(drawn_size() + QSize(b, b));
}

void PictureBox::show_scaled_to(QSize size) {
  // A size equal to the picture's own size, or having no picture, clears the scale, so drawing
  // goes back to the part-on-screen path.
  scaled_to_ = picture_ && size != picture_->size() ? size : QSize();
  const int b = 2 * frameWidth();
  resize(drawn_size() + QSize(b, b));
  update();
}

QSize PictureBox::drawn_size() const {
  if (!picture_) return QSize(0, 0);
  return scaled_to_.isValid() ? scaled_to_ : picture_->size();
}

QRect PictureBox::part_on_screen(QRect painted) const {
  // All that is on screen, not just what this paint repaints, so a partly
  // covered box is not decoded again for each uncovered piece.
  const QRect content = contentsRect();
  // The painted rectangle is joined with the bounding box of the visible region, clipped to the
  // contents, then moved so the contents' top-left is the origin.
  const QRect on_screen = painted | visibleRegion().boundingRect();
  return (on_screen & content).translated(-content.topLeft());
}

// The scaled path asks for the scaled size in device pixels, as paintEvent does, so a request and
// a paint share one decode.
void PictureBox::ask_for_picture() {
  if (!picture_) return;
  if (scaled_to_.isValid())
    picture_->drawable_for_box(scaled_to_ * devicePixelRatio());
  else
    picture_->drawable_part(part_on_screen(contentsRect()));
  show_pointer();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!picture_) return;
  const QRect content = contentsRect();
  QPainter painter(this);
  painter.setClipRect(content);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (scaled_to_.isValid()) {
    const CurrentPicture::Drawable drawn = picture_->drawable_for_box(scaled_to_ * devicePixelRatio());
    show_pointer();
    // A null image draws nothing; the decode's callback repaints the control.
    if (!drawn.image.isNull()) painter.drawImage(QRect(content.topLeft(), scaled_to_), drawn.image);
    return;
  }
  const CurrentPicture::Drawable drawn = picture_->drawable_part(part_on_screen(event->rect()));
  show_pointer();
  if (drawn.image.isNull()) return;
  // drawn.at is in contents coordinates, so it is offset by the contents' top-left.
  painter.drawImage(QRect(content.topLeft() + drawn.at.topLeft(), drawn.at.size()), drawn.image);
}

void StretchImage::ask_for_picture() {
  if (!picture_) return;
  // The same device-pixel box that paintEvent asks for, so this request matches the later paint.
  picture_->drawable_for_box(contentsRect().size() * devicePixelRatio());
  show_pointer();
}

void StretchImage::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!picture_) return;
  const QRect target = contentsRect();
  const CurrentPicture::Drawable drawn = picture_->drawable_for_box(target.size() * devicePixelRatio());
  show_pointer();
  if (drawn.image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, drawn.image);
}

}  // namespace vandrel
