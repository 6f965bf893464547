#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vandrel {

struct HtmlSettings;

// The HTML settings dialog htmlset: fills itself from the settings when it
// opens and writes them back on OK, in memory only (Save Options writes
// html.dat). Its check boxes react to every change of state, also those
// the dialog makes while filling itself.
class HtmlSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  HtmlSettingsDialog(QWidget* main_window, HtmlSettings& html);

  // Check1 to Check7, Text1 to Text12 by their numbers.
  QCheckBox* check(int n) const { return checks_[n - 1]; }
  QLineEdit* text(int n) const { return texts_[n - 1]; }

 private:
  void fill();
  void ok();

  HtmlSettings& html_;
  std::array<QCheckBox*, 7> checks_{};
  std::array<QLineEdit*, 12> texts_{};
  QLabel* label3_ = nullptr;
  QLabel* label5_ = nullptr;
};

}  // namespace vandrel
