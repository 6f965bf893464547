#pragma once

#include <QObject>
#include <QString>

namespace vandrel {

class MainWindow;

// "Convert to HTML", "Convert to TXT" and "Create HTML from List".
class ExportCommands : public QObject {
  Q_OBJECT

 public:
  // The list page goes to `export_folder` (VDHTML in the home directory
  // when empty).
  explicit ExportCommands(MainWindow& form, QString export_folder = QString());

  void directory_page();
  void text_listing();
  void list_page();

 private:
  MainWindow& form_;
  QString export_folder_;
};

}  // namespace vandrel
