#pragma once

#include <QDialog>

class QLabel;

namespace vandrel {

class DeferredAction;

// The notice window: the one way the program tells the user something. It
// closes itself 5000 ms after it opened; a later message replaces the text.
class NoticeWindow : public QDialog {
  Q_OBJECT

 public:
  explicit NoticeWindow(QWidget* main_window);

  void set_message(const QString& message);
  QString message() const;
  DeferredAction* close_timer() const { return timer1_; }

 signals:
  void ok_clicked();

 private:
  QLabel* hole_;
  DeferredAction* timer1_;
};

}  // namespace vandrel
