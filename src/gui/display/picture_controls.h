#pragma once

#include <QFrame>

#include <memory>

namespace vandrel {

class CurrentPicture;

// The picture controls of the image screen. Both have a single border and
// act on a click; both keep the picture they were last given.
class PictureControl : public QFrame {
  Q_OBJECT

 public:
  explicit PictureControl(QWidget* parent);

  const std::shared_ptr<CurrentPicture>& picture() const { return picture_; }
  void set_picture(std::shared_ptr<CurrentPicture> picture);
  int border() const { return frameWidth(); }

 signals:
  void clicked();
  void double_clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  std::shared_ptr<CurrentPicture> picture_;

 private:
  // The release that ends a double-click is no second click.
  bool ending_double_click_ = false;
};

// image_spot: shows the picture at its own size from its top-left corner and
// takes the picture's size, border included; it can be made smaller. Only
// what is on screen is decoded, so a 200-megapixel photo costs a screenful.
class PictureBox : public PictureControl {
  Q_OBJECT

 public:
  using PictureControl::PictureControl;
  void set_picture(std::shared_ptr<CurrentPicture> picture);
  // Draws the picture scaled to `size` from the top-left corner and takes
  // that size; set_picture goes back to the picture's own size.
  void show_scaled_to(QSize size);
  // The size the picture is drawn at (its own unless scaled).
  QSize drawn_size() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize scaled_to_;
};

// Image_hole: stretches the picture to its own size.
class StretchImage : public PictureControl {
  Q_OBJECT

 public:
  using PictureControl::PictureControl;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vandrel
