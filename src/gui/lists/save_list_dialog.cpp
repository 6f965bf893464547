/*
 * Asks for the path of a list file to write, proposing kListFileProposedName in its box; OK emits
 * path_chosen with the typed text and closes, and the dialog then deletes itself.
 */
#include "gui/lists/save_list_dialog.h"

#include "gui/common/twips.h"
#include "core/lists/list_file.h"

#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

SaveListDialog::SaveListDialog(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("Save_list"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Save A List"));
  resize(twips(4500), twips(585));
  move(twips(1140), twips(1740));

  auto* text1 = new QLineEdit(kListFileProposedName, this);
  text1->setObjectName(QStringLiteral("Text1"));
  text1->setGeometry(twips_rect(120, 120, 3375, 375));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(3600, 120, 735, 375));
  // No default button: Enter in the text box has no effect.
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this, text1] {
    // Emitted before close() so receivers run while the dialog and its box still exist.
    emit path_chosen(text1->text());
    close();
  });
}

}  // namespace vandrel
