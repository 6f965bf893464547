#include "core/display/zoom_view.h"

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// Where a picture side of `extent` lies in a window side of `room`: pinned
// to the start (or centred) when it fits, else kept from leaving a gap.
double clamp_side(double at, double extent, double room, bool centred) {
  if (extent <= room) return centred ? (room - extent) / 2 : 0;
  return std::clamp(at, room - extent, 0.0);
}

}  // namespace

void ZoomView::reset(QSize picture, QSize fitted, QSize viewport, bool centred) {
  picture_ = picture;
  fitted_ = true;
  set_viewport(fitted, viewport, centred);
}

void ZoomView::set_viewport(QSize fitted, QSize viewport, bool centred) {
  fitted_size_ = fitted;
  viewport_ = viewport;
  centred_ = centred;
  if (fitted_) fit();
  else clamp();
}

QRectF ZoomView::drawn() const {
  return QRectF(offset_, QSizeF(picture_) * scale_);
}

bool ZoomView::pannable() const {
  const QRectF d = drawn();
  return d.width() > viewport_.width() || d.height() > viewport_.height();
}

QRect ZoomView::visible_part() const {
  if (picture_.isEmpty() || scale_ <= 0) return {};
  const QRectF on_screen = drawn() & QRectF(QPointF(0, 0), QSizeF(viewport_));
  if (on_screen.isEmpty()) return {};
  const QRectF in_picture((on_screen.topLeft() - offset_) / scale_, on_screen.size() / scale_);
  // Rounding error must not add a row or column that is not on screen.
  const QRectF inset = in_picture.adjusted(1e-6, 1e-6, -1e-6, -1e-6);
  return inset.toAlignedRect() & QRect(QPoint(0, 0), picture_);
}

double ZoomView::min_scale() const {
  // Below the fitted size only as far as a quarter of it, or of the picture
  // where that is smaller.
  const double fit = picture_.width() > 0 ? double(fitted_size_.width()) / picture_.width() : 1;
  return std::min(fit, 1.0) / 4;
}

void ZoomView::zoom_at(double factor, QPointF at) {
  if (picture_.isEmpty() || factor <= 0) return;
  const double next = std::clamp(scale_ * factor, min_scale(), kMaxScale);
  const QPointF point = (at - offset_) / scale_;
  scale_ = next;
  offset_ = at - point * scale_;
  fitted_ = false;
  clamp();
}

void ZoomView::zoom_in() { zoom_at(kStep, centre()); }

void ZoomView::zoom_out() { zoom_at(1 / kStep, centre()); }

void ZoomView::actual_size() { zoom_at(1.0 / scale_, centre()); }

void ZoomView::fit() {
  fitted_ = true;
  scale_ = picture_.width() > 0 ? double(fitted_size_.width()) / picture_.width() : 1;
  // A fitted side rounds to whole pixels: draw exactly the fitted size.
  offset_ = QPointF(0, 0);
  if (centred_)
    offset_ = QPointF((viewport_.width() - fitted_size_.width()) / 2.0,
                      (viewport_.height() - fitted_size_.height()) / 2.0);
}

bool ZoomView::pan_by(QPointF delta) {
  const QPointF before = offset_;
  offset_ += delta;
  clamp();
  if (offset_ == before) return false;
  fitted_ = false;
  return true;
}

void ZoomView::clamp() {
  const QSizeF extent = QSizeF(picture_) * scale_;
  offset_ = QPointF(clamp_side(offset_.x(), extent.width(), viewport_.width(), centred_),
                    clamp_side(offset_.y(), extent.height(), viewport_.height(), centred_));
}

}  // namespace vandrel
