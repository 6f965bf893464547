#pragma once

#include <QLabel>
#include <QWidget>

#include <array>

class QPushButton;

namespace vandrel {

// The file name under a slot. A name wider than the slot is drawn cut short
// in its middle with an ellipsis (its whole text stays the label's text, and
// its tooltip), rather than losing both ends.
class NameLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One slot's picture: an image with a single border that reports a click,
// stretched over the slot unless told to keep its shape.
class ThumbSlot : public QLabel {
  Q_OBJECT

 public:
  explicit ThumbSlot(QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The thumbnail window t_nail: ten slots of a picture and its name, and the
// Backward, Cancel and Forward buttons. It shows what it is given; the
// paging is done by the main window's deferred actions.
class ThumbnailWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;

  explicit ThumbnailWindow(QWidget* main_window);

  // The size a slot's picture is shown at, in device pixels.
  QSize picture_size() const;
  // Slot k (1 to 10): a name with its picture (null when the picture could
  // not be loaded), or empty (hidden, no name).
  void show_slot(int k, const QString& name, const QPixmap& picture);
  // Slot k's picture alone, as it arrives after its name.
  void show_picture(int k, const QPixmap& picture);
  void clear_slot(int k);
  void set_buttons(bool forward_enabled, bool backward_enabled);
  // Pictures in their own proportions are drawn at their size, centred in
  // their slots on the window's background; otherwise stretched over them.
  void set_keep_shape(bool keep);

  ThumbSlot* image(int k) const { return images_[k - 1]; }
  QLabel* label(int k) const { return labels_[k - 1]; }
  QPushButton* forward_button() const { return command1_; }
  QPushButton* backward_button() const { return command3_; }

 signals:
  void forward_clicked();
  void backward_clicked();
  // A click on a slot's picture: the name under it.
  void picked(const QString& name);

 private:
  std::array<ThumbSlot*, kSlots> images_{};
  std::array<QLabel*, kSlots> labels_{};
  QPushButton* command1_;
  QPushButton* command2_;
  QPushButton* command3_;
};

}  // namespace vandrel
