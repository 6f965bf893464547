#include "catalogue/catalogue_commands.h"

#include "app/busy_pointer.h"
#include "app/main_window.h"
#include "catalogue/description_search.h"
#include "catalogue/save_and_delete.h"
#include "display/image_display.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vandrel {

CatalogueCommands::CatalogueCommands(MainWindow& form) : QObject(&form), form_(form) {
  connect(form.menu().save, &QAction::triggered, this, &CatalogueCommands::save);
  connect(form.menu().file_delete, &QAction::triggered, this, &CatalogueCommands::delete_current);
  connect(form.search_button(), &QPushButton::clicked, this, &CatalogueCommands::search);
}

void CatalogueCommands::save() {
  show_busy(&form_);
  Catalogue& catalogue = form_.catalogue();
  const QString notice = save_directory(catalogue, form_.desc_text());
  // The save took texts another window saved meanwhile: show the current one.
  const int cur = catalogue.cur_index();
  const QString name = catalogue.file_name(cur);
  if (!name.isEmpty() && name != Catalogue::kDeletedMarker &&
      catalogue.file_desc(cur) != form_.desc_text())
    form_.desc_box()->setPlainText(catalogue.file_desc(cur));
  show_arrow(&form_);
  form_.show_notice(notice);
}

void CatalogueCommands::delete_current() {
  const DeleteOutcome outcome = delete_current_image(form_.catalogue());
  if (outcome.marked) {
    form_.name_box()->setEditText(Catalogue::kDeletedMarker);
    form_.display().set_current_name(Catalogue::kDeletedMarker);
    form_.desc_box()->clear();
  }
  form_.show_notice(outcome.notice);
}

void CatalogueCommands::search() {
  show_busy(&form_);
  ImageDisplay& display = form_.display();
  display.size_stretch_to_screen();
  Catalogue& catalogue = form_.catalogue();
  const int found = search_descriptions(catalogue, form_.search_box()->text());
  if (found > 0) {
    catalogue.store_current_description(form_.desc_text());
    catalogue.set_cur_index(found);
    display.show_entry_texts();
    display.load_current_picture();
    display.fold_picture();
    display.fit_picture();
  } else {
    form_.show_notice(QStringLiteral("The search criteria was not found."));
  }
  show_arrow(&form_);
}

}  // namespace vandrel
