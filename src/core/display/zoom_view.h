#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace vandrel {

// How a picture lies in a window that zooms and pans: its scale (window
// pixels to a picture pixel) and where its top-left corner is, in window
// coordinates. Fitted, it is drawn at the size the window gives it
// without zooming, from the top-left corner or centred; zoomed, it may be
// larger than the window and is panned within it, never past its edges.
class ZoomView {
 public:
  // One zoom step of the keys and of a wheel notch.
  static constexpr double kStep = 1.25;
  static constexpr double kMaxScale = 16.0;

  // A new picture of its own size `picture`, fitted to `fitted` in a
  // window of `viewport`.
  void reset(QSize picture, QSize fitted, QSize viewport, bool centred = false);
  // The window changed size (or its full-screen state): a fitted picture
  // is refitted to `fitted`, a zoomed one keeps its scale and is clamped.
  void set_viewport(QSize fitted, QSize viewport, bool centred);

  bool fitted() const { return fitted_; }
  double scale() const { return scale_; }
  QPointF offset() const { return offset_; }
  QSize viewport() const { return viewport_; }
  QSize picture() const { return picture_; }
  // The picture's rectangle in window coordinates.
  QRectF drawn() const;
  // True when the picture is larger than the window along a side, so a
  // drag moves it.
  bool pannable() const;
  // The part of the picture on screen, in picture pixels (whole pixels
  // covering every window pixel that shows the picture).
  QRect visible_part() const;

  // Zooms by `factor` keeping the picture point under `at` (window
  // coordinates) where it is, as far as the edges allow.
  void zoom_at(double factor, QPointF at);
  // The keys: about the window's centre.
  void zoom_in();
  void zoom_out();
  // The picture at its own size, about the window's centre.
  void actual_size();
  // Back to the fitted picture.
  void fit();
  // Moves the picture by `delta` window pixels; false when it cannot move.
  bool pan_by(QPointF delta);

 private:
  double min_scale() const;
  QPointF centre() const { return QPointF(viewport_.width() / 2.0, viewport_.height() / 2.0); }
  void clamp();

  QSize picture_;
  QSize fitted_size_;
  QSize viewport_;
  bool centred_ = false;
  bool fitted_ = true;
  double scale_ = 1.0;
  QPointF offset_;
};

}  // namespace vandrel
