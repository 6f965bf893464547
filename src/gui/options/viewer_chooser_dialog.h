#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace vandrel {

class SettingsFiles;
struct ViewerSettings;

// The viewer dialog main_viewer: shows the viewer in force and takes a new
// one, typed or chosen with the program chooser. OK sets it and writes
// piman.dat at once.
class ViewerChooserDialog : public QDialog {
  Q_OBJECT

 public:
  using Notice = std::function<void(const QString&)>;

  ViewerChooserDialog(QWidget* main_window, ViewerSettings& viewer, const SettingsFiles& files,
             Notice notice);

  QLineEdit* text1() const { return text1_; }

 private:
  void ok();
  void browse();

  ViewerSettings& viewer_;
  const SettingsFiles& files_;
  Notice notice_;
  QLineEdit* text1_;
};

}  // namespace vandrel
