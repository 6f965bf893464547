#pragma once

#include <QMainWindow>

namespace vandrel {

// The main window: owns the state of the whole run.
class PForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit PForm(QWidget* parent = nullptr);
};

}  // namespace vandrel
