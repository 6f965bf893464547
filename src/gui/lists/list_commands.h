#pragma once

#include <QObject>

namespace vandrel {

class MainWindow;

// The "List" menu: add, save, load and erase the image list. Saving and
// loading are handed to the main window's deferred actions Timer8 and Timer7
// through the hidden texts Label16 and Label15.
class ListCommands : public QObject {
  Q_OBJECT

 public:
  explicit ListCommands(MainWindow& form);

  void add_current();
  void erase();
  // The work of Timer8 and Timer7.
  void write_list_work();
  void read_list_work();

 private:
  MainWindow& form_;
};

}  // namespace vandrel
