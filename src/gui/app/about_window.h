#pragma once

#include <QDialog>

namespace vandrel {

// The about box.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* main_window);
};

}  // namespace vandrel
