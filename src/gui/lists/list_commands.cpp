#include "lists/list_commands.h"

#include "app/busy_pointer.h"
#include "app/deferred_action.h"
#include "app/main_window.h"
#include "lists/item_list_window.h"
#include "lists/list_file.h"
#include "lists/open_list_dialog.h"
#include "lists/save_list_dialog.h"

#include <QAction>

namespace vandrel {

ListCommands::ListCommands(MainWindow& form) : QObject(&form), form_(form) {
  const MainMenu& menu = form.menu();
  connect(menu.list_add, &QAction::triggered, this, &ListCommands::add_current);
  connect(menu.list_erase, &QAction::triggered, this, &ListCommands::erase);
  connect(menu.list_save, &QAction::triggered, this, [this] {
    auto* dialog = new SaveListDialog(&form_);
    connect(dialog, &SaveListDialog::path_chosen, this, [this](const QString& path) {
      form_.set_hidden_text(QStringLiteral("Label16"), path);
      form_.deferred(QStringLiteral("Timer8"))->arm();
    });
    dialog->show();
  });
  connect(menu.load_list, &QAction::triggered, this, [this] {
    auto* dialog = new OpenListDialog(&form_);
    connect(dialog, &OpenListDialog::path_chosen, this, [this](const QString& path) {
      form_.set_hidden_text(QStringLiteral("Label15"), path);
      form_.deferred(QStringLiteral("Timer7"))->arm();
    });
    dialog->show();
  });
  form.deferred(QStringLiteral("Timer8"))->set_work([this] { write_list_work(); });
  form.deferred(QStringLiteral("Timer7"))->set_work([this] { read_list_work(); });
}

void ListCommands::add_current() {
  const Catalogue& c = form_.catalogue();
  form_.add_list_entry(c.dir_text(), form_.desc_text(), c.current_name());
}

void ListCommands::erase() {
  const QString notice = form_.image_list().erase_list();
  if (ItemListWindow* view = form_.list_view()) view->dismiss();
  form_.show_notice(notice);
}

void ListCommands::write_list_work() {
  show_busy(&form_);
  const QString notice =
      write_list_file(form_.image_list(), form_.hidden_text(QStringLiteral("Label16")));
  form_.deferred(QStringLiteral("Timer8"))->disarm();
  show_arrow(&form_);
  form_.show_notice(notice);
}

void ListCommands::read_list_work() {
  show_busy(&form_);
  form_.apply_list_change(
      read_list_file(form_.image_list(), form_.hidden_text(QStringLiteral("Label15"))));
  show_arrow(&form_);
  form_.deferred(QStringLiteral("Timer7"))->disarm();
}

}  // namespace vandrel
