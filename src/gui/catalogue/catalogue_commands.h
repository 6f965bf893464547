#pragma once

#include <QObject>

namespace vandrel {

class MainWindow;

// The main window's commands that change what is stored for the directory
// (Save, Delete) and the description search.
class CatalogueCommands : public QObject {
  Q_OBJECT

 public:
  explicit CatalogueCommands(MainWindow& form);

  void save();
  void delete_current();
  void search();

 private:
  MainWindow& form_;
};

}  // namespace vandrel
