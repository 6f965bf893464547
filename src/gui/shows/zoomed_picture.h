#pragma once

#include "gui/display/picture_controls.h"

#include <QPoint>
#include <QPointF>

#include <memory>

namespace vandrel {

class ZoomTiles;
class ZoomView;

// Picture1 of the slide window. Fitted, it is the designed picture box;
// zoomed, it covers the window, draws what of the picture is on screen at
// the zoom's scale and pans when dragged. A press and release without
// moving stays the click on the picture. Zoomed, it never decodes: it draws
// what the picture's tiles hold (core/display/zoom_tiles.h), scaled where
// the sharp pixels are still being decoded, with the busy pointer over it
// until they are drawn.
class ZoomedPicture : public PictureBox {
  Q_OBJECT

 public:
  ZoomedPicture(const ZoomView& zoom, QWidget* parent);
  ~ZoomedPicture() override;

  // Whether the picture as it is zoomed now has been drawn as sharp as it
  // can be: fitted, or zoomed with every sharp tile on screen.
  bool drawn_sharp() const;

 signals:
  // The picture was dragged by `delta` window pixels.
  void dragged(QPoint delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ZoomTiles& tiles();
  void show_busy_over_picture(bool busy);

  const ZoomView& zoom_;
  std::unique_ptr<ZoomTiles> tiles_;
  // What the last paint drew sharp: the zoom's scale and offset then.
  bool drawn_sharp_ = false;
  double sharp_scale_ = 0;
  QPointF sharp_offset_;
  const void* sharp_picture_ = nullptr;
  bool busy_ = false;
  QPoint last_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace vandrel
