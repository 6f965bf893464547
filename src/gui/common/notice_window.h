#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vandrel {

class DeferredAction;

// The notice window: the one way the program tells the user something. It
// closes itself 5000 ms after it opened; a later message replaces the text.
class NoticeWindow : public QDialog {
  Q_OBJECT

 public:
  explicit NoticeWindow(QWidget* main_window);

  // A text that fits the designed window keeps it; a longer one makes the
  // window as tall as the text needs, up to most of the screen, and
  // scrolls beyond that.
  void set_message(const QString& message);
  QString message() const;
  DeferredAction* close_timer() const { return timer1_; }

  // A hint that tells the person what to do stays until its OK: the timer
  // no longer closes the window, and is not armed again.
  void keep_until_dismissed();
  bool kept_until_dismissed() const { return kept_; }

 signals:
  void ok_clicked();

 private:
  void place_text(const QRect& place);

  QScrollArea* scroller_;
  QLabel* hole_;
  QPushButton* ok_;
  DeferredAction* timer1_;
  bool kept_ = false;
};

}  // namespace vandrel
