#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vandrel {

// The two dialogs that start a slide show, slide_sec for the directory and
// l_slide for the image list: the seconds between slides and the loop box.
// OK asks for the show; whoever starts it closes the dialog, so a refused
// start leaves it open.
class SlideDialog : public QDialog {
  Q_OBJECT

 public:
  static SlideDialog* slide_sec(QWidget* main_window);
  static SlideDialog* l_slide(QWidget* main_window);

  QLineEdit* seconds_box() const { return text1_; }
  QCheckBox* loop_box() const { return check1_; }

 signals:
  void start_requested(const QString& seconds_text, bool loop);

 protected:
  // Enter presses the focused button, else the default one (l_slide's OK).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SlideDialog(QWidget* main_window, const char* name, const QString& loop_caption);

  QLineEdit* text1_;
  QCheckBox* check1_;
  QPushButton* ok_button_ = nullptr;
  QPushButton* default_button_ = nullptr;
};

}  // namespace vandrel
