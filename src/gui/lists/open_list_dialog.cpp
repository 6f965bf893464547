#include "gui/lists/open_list_dialog.h"

#include "gui/common/busy_pointer.h"
#include "gui/common/chooser_controls.h"
#include "gui/common/directory_lists.h"
#include "gui/common/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

OpenListDialog::OpenListDialog(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("open_script"));
  setWindowTitle(QStringLiteral("Open a List"));
  move(twips(1500), twips(1935));
  const ChooserControls c =
      build_chooser_controls(this, QStringLiteral("*.vdl"), QStringLiteral("*.vdl"));
  lists_ = c.lists;
  QLineEdit* text1 = c.text1;
  // A click on a name puts its path into the path box; a change of
  // directory does not touch it.
  connect(lists_, &DirectoryLists::file_clicked, this, [this, text1](const QString& name) {
    text1->setText(with_trailing_slash(lists_->path()) + name);
  });
  connect(c.ok, &QPushButton::clicked, this, [this, text1] {
    show_busy(this);
    emit path_chosen(text1->text());
    close();
  });
}

}  // namespace vandrel
