#pragma once

#include <QDialog>

namespace vandrel {

class DirectoryLists;

// "Open a List": picks a list file (*.vdl) with the drive, directory and
// file lists, or takes a typed path. Its OK hands the path on and closes.
class OpenListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit OpenListDialog(QWidget* main_window);

  DirectoryLists* lists() const { return lists_; }

 signals:
  void path_chosen(const QString& path);

 private:
  DirectoryLists* lists_;
};

}  // namespace vandrel
