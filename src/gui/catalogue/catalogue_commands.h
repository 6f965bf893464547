#pragma once

#include <QObject>

namespace vandrel {

class MainScreen;
class Session;

// The commands that change what is stored for the directory (Save, Delete,
// the copy of a picture) and the description search.
class CatalogueCommands : public QObject {
  Q_OBJECT

 public:
  CatalogueCommands(Session& session, MainScreen& screen, QObject* parent = nullptr);

  void save();
  void delete_current();
  void search(const QString& text);
  // The copy dialog; its OK copies the current picture.
  void open_copy_dialog();

 private:
  Session& session_;
  MainScreen& screen_;
};

}  // namespace vandrel
