#pragma once

#include <QDialog>

#include <array>

class QCheckBox;

namespace vandrel {

struct ViewerSettings;

// The viewing dialog viewimage: which picture types the program shows
// itself. OK writes the three flags in memory ("1" or the empty text);
// closing it any other way changes nothing.
class ViewingFlagsDialog : public QDialog {
  Q_OBJECT

 public:
  ViewingFlagsDialog(QWidget* main_window, ViewerSettings& viewer);

  // Check1 BMP, Check2 GIF, Check3 JPG.
  QCheckBox* check(int n) const { return checks_[n - 1]; }

 private:
  ViewerSettings& viewer_;
  std::array<QCheckBox*, 3> checks_{};
};

}  // namespace vandrel
