#pragma once

#include <QDialog>

namespace vandrel {

// The splash window shown at start; its OK brings the main window forward.
class SplashWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* main_window);

 signals:
  void ok_clicked();
};

}  // namespace vandrel
