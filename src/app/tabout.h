#pragma once

#include <QWidget>

namespace vandrel {

// The about box.
class TAbout : public QWidget {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* main_window);
};

}  // namespace vandrel
