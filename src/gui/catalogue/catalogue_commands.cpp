/*
 * Carries out the catalogue commands for the main window: saving descriptions, deleting and
 * copying the current picture, and searching descriptions. Each one calls a core function on the
 * session's catalogue and reports the outcome through MainScreen's notice. Save and search set the
 * busy state around their work and clear it before returning.
 */
#include "gui/catalogue/catalogue_commands.h"

#include "gui/catalogue/catalogue_texts.h"
#include "gui/common/folder_chooser.h"
#include "gui/common/main_screen.h"
#include "gui/common/single_window.h"
#include "core/app/session.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/image_copy.h"
#include "core/catalogue/save_and_delete.h"
#include "core/sharing/sidecar_save.h"
#include "core/display/entry_order.h"

namespace vandrel {

CatalogueCommands::CatalogueCommands(Session& session, MainScreen& screen, QObject* parent)
    : QObject(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("catalogue_commands"));
}

void CatalogueCommands::save() {
  screen_.set_busy(true);
  // Shared descriptions are finished and newer ones taken in before the save, so the saved text
  // includes them.
  session_.finish_shared_descriptions();
  session_.take_newer_shared_descriptions();
  Catalogue& catalogue = session_.catalogue();
  // The typed description is passed in separately from the catalogue.
  const SaveOutcome saved = save_directory(catalogue, session_.typed_description());
  // DIR.GIL first: a sidecar that cannot be written never stops its save.
  const SidecarSaveOutcome sidecars =
      saved.is(SaveKind::Saved) && catalogue.shares_descriptions()
          ? write_sidecars(catalogue, session_.seen_shared_texts())
          : SidecarSaveOutcome{SidecarSaveKind::Written};
  // The save took texts another window saved meanwhile: show the current one.
  const int cur = catalogue.cur_index();
  const QString name = catalogue.file_name(cur);
  // Redrawn only for a real, undeleted entry whose stored description now differs from what is
  // typed.
  if (!name.isEmpty() && name != Catalogue::kDeletedMarker &&
      catalogue.file_desc(cur) != session_.typed_description())
    screen_.show_entry(cur, entry_order::kTexts);
  // Busy is cleared before the notice appears.
  screen_.set_busy(false);
  screen_.show_notice(notice_text(saved, sidecars));
}

void CatalogueCommands::delete_current() {
  const DeleteOutcome outcome = delete_current_image(session_.catalogue());
  // The entry is redrawn as deleted only on success; a notice follows every outcome.
  if (outcome.is(DeleteKind::Deleted)) screen_.show_deleted_entry();
  screen_.show_notice(notice_text(outcome));
}

void CatalogueCommands::search(const QString& text) {
  screen_.set_busy(true);
  session_.finish_shared_descriptions();
  screen_.size_stretch_to_screen();
  // A result above zero is the entry to show; zero or less means no match.
  const int found = search_descriptions(session_.catalogue(), text);
  if (found > 0)
    screen_.show_entry(found, entry_order::kSearch);
  else
    screen_.show_notice(search_not_found_text());
  screen_.set_busy(false);
}

void CatalogueCommands::open_copy_dialog() {
  // The copy_requested connection is made in the factory, so each dialog copies once per OK and
  // reports the result.
  show_single<FolderChooser>(screen_.window(), QStringLiteral("move_image"), [this] {
    auto* dialog = FolderChooser::move_image(screen_.window());
    connect(dialog, &FolderChooser::copy_requested, this, [this](const QString& target_dir) {
      screen_.show_notice(notice_text(copy_current_picture(session_.catalogue(), target_dir)));
    });
    return dialog;
  });
}

}  // namespace vandrel
