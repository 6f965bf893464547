#pragma once

#include <QWidget>

class QComboBox;

namespace vandrel {

// The list view: the file names of the image list's entries in the order
// they came in. It only shows; the user cannot close it (erasing the list
// does).
class ItemListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ItemListWindow(QWidget* main_window);

  // Adds names to the end of the list; the last becomes the box's text.
  void add_names(const QStringList& names);
  QStringList names() const;
  // Closes the window for good (the list was erased).
  void dismiss();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QComboBox* combo1_;
  bool dismissing_ = false;
};

}  // namespace vandrel
