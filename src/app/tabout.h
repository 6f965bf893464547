#pragma once

#include <QDialog>

namespace vandrel {

// The about box.
class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* main_window);
};

}  // namespace vandrel
