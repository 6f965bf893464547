#pragma once

#include <QFrame>

#include <memory>

namespace vandrel {

class CurrentPicture;

// The picture controls of the image screen. Both have a single border and
// act on a click; both keep the picture they were last given. They never
// decode: they draw what the picture has at hand, scaled to its place, and
// are drawn again when the decode they asked for arrives.
class PictureControl : public QFrame {
  Q_OBJECT

 public:
  explicit PictureControl(QWidget* parent);

  const std::shared_ptr<CurrentPicture>& picture() const { return picture_; }
  void set_picture(std::shared_ptr<CurrentPicture> picture);
  int border() const { return frameWidth(); }
  // The picture to be shown here is being opened: the busy pointer shows.
  void set_opening(bool opening);
  // Asks the picture for what a paint would draw, without painting.
  virtual void ask_for_picture() = 0;
  // The busy pointer while the picture is opened or its decode is made.
  void show_pointer();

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
  bool opening_ = false;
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
  void ask_for_picture() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize scaled_to_;
  QRect part_on_screen(QRect painted) const;
};

// Image_hole: stretches the picture to its own size.
class StretchImage : public PictureControl {
  Q_OBJECT

 public:
  using PictureControl::PictureControl;
  void ask_for_picture() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vandrel
