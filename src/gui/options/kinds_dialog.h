#pragma once

#include "core/options/picture_kinds.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;

namespace vandrel {

// Options > Picture Kinds...: one box for each kind that can be chosen
// besides GIF, JPG and BMP. OK hands the ticked kinds to `choose`, which
// writes kinds.dat; a failed write is told and the dialog stays open with
// the ticks as they were set. Cancel or closing changes nothing.
class KindsDialog : public QDialog {
  Q_OBJECT

 public:
  using Choose = std::function<WriteResult(const PictureKinds&)>;
  using Notice = std::function<void(const QString&)>;

  KindsDialog(QWidget* main_window, const PictureKinds& chosen, Choose choose, Notice notice);

  // The box of an ending of PictureKinds::endings().
  QCheckBox* box(const QString& ending) const;

 private:
  void ok();

  Choose choose_;
  Notice notice_;
  QList<QCheckBox*> boxes_;  // in the order of PictureKinds::endings()
};

}  // namespace vandrel
