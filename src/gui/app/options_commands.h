#pragma once

#include <QObject>
#include <QPointer>

namespace vandrel {

class HtmlSettingsDialog;
class ViewerChooserDialog;
class MainWindow;
class ViewingFlagsDialog;

// The Options menu of the main window: External Browser, Image Viewing and
// HTML settings open their dialogs; a dialog already open is brought
// forward without filling it again.
class OptionsCommands : public QObject {
  Q_OBJECT

 public:
  explicit OptionsCommands(MainWindow& form);

 private:
  MainWindow& form_;
  QPointer<ViewerChooserDialog> main_viewer_;
  QPointer<ViewingFlagsDialog> viewimage_;
  QPointer<HtmlSettingsDialog> htmlset_;
};

}  // namespace vandrel
