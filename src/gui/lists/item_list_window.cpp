/*
 * Shows the list's file names in a fixed-size tool window holding one combo box. A close request
 * is refused unless dismiss() raised dismissing_ first; because the window deletes itself on
 * close, it is gone once dismiss() succeeds.
 */
#include "gui/lists/item_list_window.h"

#include "gui/common/twips.h"

#include <QCloseEvent>
#include <QComboBox>

namespace vandrel {

ItemListWindow::ItemListWindow(QWidget* main_window)
    : QWidget(main_window, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Item_list"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("List View"));
  setFixedSize(twips(3375), twips(525));
  move(twips(1140), twips(1740));
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setGeometry(twips_rect(120, 120, 3135, 315));
}

void ItemListWindow::add_names(const QStringList& names) {
  // An empty batch returns early, so the box's current text stays as it was.
  if (names.isEmpty()) return;
  combo1_->addItems(names);
  // The newest name is made the shown one: after three names are added to two, index 4 is
  // selected.
  combo1_->setCurrentIndex(combo1_->count() - 1);
}

QStringList ItemListWindow::names() const {
  QStringList out;
  for (int i = 0; i < combo1_->count(); ++i) out.append(combo1_->itemText(i));
  return out;
}

void ItemListWindow::dismiss() {
  // Raised before close() so closeEvent accepts this one request.
  dismissing_ = true;
  close();
}

void ItemListWindow::closeEvent(QCloseEvent* event) {
  // Only erasing the list, or the end of the program, closes the view.
  if (dismissing_)
    event->accept();
  else
    event->ignore();
}

}  // namespace vandrel
