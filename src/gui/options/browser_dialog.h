#pragma once

#include <QDialog>

class QLineEdit;

namespace vandrel {

class DirectoryLists;

// The program chooser browser: drive, directory and file lists that open on
// the working directory. The file list shows the programs of a directory
// (the files that may be run); a click on one puts its path into Text1.
class BrowserDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BrowserDialog(QWidget* main_window);

  DirectoryLists* lists() const { return lists_; }
  QLineEdit* text1() const { return text1_; }

 signals:
  // OK: the path in Text1.
  void program_chosen(const QString& path);

 private:
  void keep_programs_only();

  DirectoryLists* lists_;
  QLineEdit* text1_;
};

}  // namespace vandrel
