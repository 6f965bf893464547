#pragma once

#include <QObject>
#include <QPointer>

namespace vandrel {

class HtmlSet;
class MainViewer;
class PForm;
class ViewImage;

// The Options menu of the main window: External Browser, Image Viewing and
// HTML settings open their dialogs; a dialog already open is brought
// forward without filling it again.
class OptionsCommands : public QObject {
  Q_OBJECT

 public:
  explicit OptionsCommands(PForm& form);

 private:
  PForm& form_;
  QPointer<MainViewer> main_viewer_;
  QPointer<ViewImage> viewimage_;
  QPointer<HtmlSet> htmlset_;
};

}  // namespace vandrel
