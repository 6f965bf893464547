#pragma once

#include "gui/display/picture_controls.h"

#include <QPoint>

namespace vandrel {

class ZoomView;

// Picture1 of the slide window. Fitted, it is the designed picture box;
// zoomed, it covers the window, draws what of the picture is on screen at
// the zoom's scale and pans when dragged. A press and release without
// moving stays the click on the picture.
class ZoomedPicture : public PictureBox {
  Q_OBJECT

 public:
  ZoomedPicture(const ZoomView& zoom, QWidget* parent);

 signals:
  // The picture was dragged by `delta` window pixels.
  void dragged(QPoint delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const ZoomView& zoom_;
  QPoint last_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace vandrel
