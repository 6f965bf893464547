/*
 * Opens the Options menu's dialogs from the main window's menu actions. A dialog that is still
 * showing is reused; otherwise a fresh one is made. Each dialog sits in a QPointer field, which
 * becomes null once the dialog is deleted.
 */
#include "app/options_commands.h"

#include "app/html_settings_dialog.h"
#include "app/viewer_chooser_dialog.h"
#include "app/main_window.h"
#include "app/viewing_flags_dialog.h"

#include <QAction>

namespace vandrel {

namespace {

// Shows the dialog, making it first when it is not open (a closed one may
// still await its deletion).
template <typename D, typename Make>
void open_once(QPointer<D>& dialog, Make make) {
  // A dialog that is hidden but not yet deleted is replaced, so the dialog shown always starts
  // from the current settings.
  if (!dialog || !dialog->isVisible()) dialog = make();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

OptionsCommands::OptionsCommands(MainWindow& form) : QObject(&form), form_(form) {
  setObjectName(QStringLiteral("options_commands"));
  const MainMenu& menu = form_.menu();
  connect(menu.e_browser, &QAction::triggered, this, [this] {
    open_once(main_viewer_, [this] {
      return new ViewerChooserDialog(&form_, form_.settings().viewer, form_.settings_files(),
                            [this](const QString& m) { form_.show_notice(m); });
    });
  });
  connect(menu.image_view, &QAction::triggered, this, [this] {
    open_once(viewimage_, [this] { return new ViewingFlagsDialog(&form_, form_.settings().viewer); });
  });
  connect(menu.sethtml, &QAction::triggered, this, [this] {
    open_once(htmlset_, [this] { return new HtmlSettingsDialog(&form_, form_.settings().html); });
  });
}

}  // namespace vandrel
