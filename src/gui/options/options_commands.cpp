/*
 * Opens each Options dialog at most once, and applies the two on/off options that are written to
 * disk as soon as they are chosen. The dialogs get references into session_.settings(), so they
 * change the live settings, and their notices go to the main screen. For both toggles the file is
 * written first, and the in-memory setting changes only when that write succeeded, so a failure
 * leaves disk and memory agreeing as before.
 */
#include "gui/options/options_commands.h"

#include "gui/options/html_settings_dialog.h"
#include "gui/options/kinds_dialog.h"
#include "gui/options/options_texts.h"
#include "gui/common/main_screen.h"
#include "core/app/session.h"
#include "gui/common/single_window.h"
#include "gui/options/viewer_chooser_dialog.h"
#include "gui/options/viewing_flags_dialog.h"

namespace vandrel {

namespace {

// Shows the dialog, making it first when it is not open (a closed one may
// still await its deletion).
template <typename D, typename Make>
void open_once(QPointer<D>& dialog, Make make) {
  // A dialog closed with WA_DeleteOnClose stays hidden until it is deleted, and a deleted one
  // leaves the QPointer null; either way a fresh one is made, while a visible one is reused as it
  // is.
  if (!dialog || !dialog->isVisible()) dialog = make();
  bring_forward(dialog);
}

}  // namespace

OptionsCommands::OptionsCommands(Session& session, MainScreen& screen, QObject* parent)
    : QObject(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("options_commands"));
}

void OptionsCommands::open_viewer_chooser() {
  open_once(viewer_chooser_, [this] {
    return new ViewerChooserDialog(screen_.window(), session_.settings().viewer,
                                   session_.settings_files(),
                                   [this](const QString& m) { screen_.show_notice(m); });
  });
}

void OptionsCommands::open_viewing_flags() {
  open_once(viewing_flags_,
            [this] { return new ViewingFlagsDialog(screen_.window(), session_.settings().viewer); });
}

void OptionsCommands::open_html_settings() {
  open_once(html_settings_,
            [this] { return new HtmlSettingsDialog(screen_.window(), session_.settings().html); });
}

void OptionsCommands::open_picture_kinds() {
  open_once(kinds_, [this] {
    return new KindsDialog(
        screen_.window(), session_.settings().kinds,
        [this](const PictureKinds& kinds) { return session_.choose_picture_kinds(kinds); },
        [this](const QString& m) { screen_.show_notice(m); });
  });
}

bool OptionsCommands::share_descriptions(bool on) {
  const WriteResult written = session_.settings_files().write_sharing(on);
  if (!written) {
    // The setting still holds the old value here, so the notice names the state that stays in
    // force.
    screen_.show_notice(sharing_not_saved_text(session_.settings().share_descriptions,
                                               written.reason()));
    return false;
  }
  session_.set_share_descriptions(on);
  return true;
}

bool OptionsCommands::keep_thumbnail_shape(bool on) {
  const WriteResult written = session_.settings_files().write_thumbnail_shape(on);
  if (!written) {
    screen_.show_notice(thumbnail_shape_not_saved_text(session_.settings().thumbnails_keep_shape,
                                                       written.reason()));
    return false;
  }
  // Reached only after a successful write, so memory never runs ahead of thumbshape.dat.
  session_.settings().thumbnails_keep_shape = on;
  return true;
}

}  // namespace vandrel
