#pragma once

#include <QObject>

namespace vandrel {

class MainScreen;
class Session;

// The image list's commands: add, save, load and erase. The save-a-list and
// open-a-list dialogs leave their file in the session and arm the deferred
// actions that write and read it.
class ListCommands : public QObject {
  Q_OBJECT

 public:
  ListCommands(Session& session, MainScreen& screen, QObject* parent = nullptr);

  void add_current();
  void erase();
  void open_save_dialog();
  void open_read_dialog();
  // The work of the write-list and read-list actions.
  void write_list_work();
  void read_list_work();

 private:
  Session& session_;
  MainScreen& screen_;
};

}  // namespace vandrel
