#pragma once

#include <QDialog>

namespace vandrel {

// "Save A List": the path of the list file to write, "vd_list.vdl" proposed.
// Its OK hands the path on and closes; closing it by its frame saves nothing.
class SaveListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SaveListDialog(QWidget* main_window);

 signals:
  void path_chosen(const QString& path);
};

}  // namespace vandrel
