#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vandrel {

class DirectoryLists;
class SettingsFiles;

// The two folder choosers: open_image picks the directory to view and
// remembers it in setdir.dat; move_image picks where to copy the current
// picture. Both are modeless and deleted when closed.
class FolderChooser : public QDialog {
  Q_OBJECT

 public:
  static FolderChooser* open_image(QWidget* main_window, const SettingsFiles& files);
  static FolderChooser* move_image(QWidget* main_window);

  DirectoryLists* lists() const { return lists_; }

 signals:
  // OK of open_image: the directory, ending in "/".
  void directory_chosen(const QString& dir);
  // OK of move_image: the directory of the file list, as it stands.
  void copy_requested(const QString& dir);

 private:
  FolderChooser(QWidget* main_window, const QString& caption, const QString& pattern_text);

  DirectoryLists* lists_;
  QLineEdit* text1_;
  QPushButton* ok_button_;
};

}  // namespace vandrel
