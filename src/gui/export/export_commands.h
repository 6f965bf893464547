#pragma once

#include <QObject>
#include <QString>

namespace vandrel {

class MainScreen;
class Session;

// "Convert to HTML", "Convert to TXT" and "Create HTML from List".
class ExportCommands : public QObject {
  Q_OBJECT

 public:
  // The list page goes to `export_folder` (VDHTML in the home directory
  // when empty).
  ExportCommands(Session& session, MainScreen& screen, QString export_folder = QString(),
                 QObject* parent = nullptr);

  void directory_page();
  void text_listing();
  void list_page();

 private:
  Session& session_;
  MainScreen& screen_;
  QString export_folder_;
};

}  // namespace vandrel
