#pragma once

#include <QWidget>

namespace vandrel {

// The splash window shown at start; its OK brings the main window forward.
class Intro : public QWidget {
  Q_OBJECT

 public:
  explicit Intro(QWidget* main_window);

 signals:
  void ok_clicked();
};

}  // namespace vandrel
