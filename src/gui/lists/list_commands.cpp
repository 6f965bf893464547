/*
 * Connects the image list's commands to the session and the main screen. The constructor installs
 * write_list_work and read_list_work as the work of the session's deferred write and read actions.
 * The dialogs only store the chosen path in the session and arm the matching action. When that
 * action runs, the work reads the path from the session's handoff, does the file I/O with the
 * screen shown busy, disarms the action and reports the outcome.
 */
#include "gui/lists/list_commands.h"

#include "gui/lists/list_texts.h"
#include "core/common/deferred_action.h"
#include "gui/common/main_screen.h"
#include "gui/common/single_window.h"
#include "core/app/session.h"
#include "core/lists/list_file.h"
#include "gui/lists/open_list_dialog.h"
#include "gui/lists/save_list_dialog.h"

namespace vandrel {

ListCommands::ListCommands(Session& session, MainScreen& screen, QObject* parent)
    : QObject(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("list_commands"));
  session_.actions().write_list->set_work([this] { write_list_work(); });
  session_.actions().read_list->set_work([this] { read_list_work(); });
}

void ListCommands::open_save_dialog() {
  show_single<SaveListDialog>(screen_.window(), QStringLiteral("Save_list"), [this] {
    auto* dialog = new SaveListDialog(screen_.window());
    connect(dialog, &SaveListDialog::path_chosen, this, [this](const QString& path) {
      // The path is stored before arming so that the armed work finds it in the handoff.
      session_.set_list_to_write(path);
      session_.actions().write_list->arm();
    });
    return dialog;
  });
}

void ListCommands::open_read_dialog() {
  show_single<OpenListDialog>(screen_.window(), QStringLiteral("open_script"), [this] {
    auto* dialog = new OpenListDialog(screen_.window());
    connect(dialog, &OpenListDialog::path_chosen, this, [this](const QString& path) {
      session_.set_list_to_read(path);
      session_.actions().read_list->arm();
    });
    return dialog;
  });
}

void ListCommands::add_current() {
  const Catalogue& c = session_.catalogue();
  screen_.show_list_change(
      session_.image_list().add_list_entry(c.dir_text(), session_.typed_description(), c.current_name()));
}

void ListCommands::erase() {
  // The list is emptied before its view is dismissed, so the view is never left showing entries
  // that are gone.
  session_.image_list().erase_list();
  screen_.close_list_view();
  screen_.show_notice(list_erased_text());
}

void ListCommands::write_list_work() {
  screen_.set_busy(true);
  const ListSaveOutcome saved =
      write_list_file(session_.image_list(), session_.handoff().list_to_write);
  session_.actions().write_list->disarm();
  screen_.set_busy(false);
  screen_.show_notice(notice_text(saved));
}

void ListCommands::read_list_work() {
  screen_.set_busy(true);
  screen_.show_list_change(read_list_file(session_.image_list(), session_.handoff().list_to_read));
  screen_.set_busy(false);
  session_.actions().read_list->disarm();
}

}  // namespace vandrel
