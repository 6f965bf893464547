/*
 * Shows a fixed-size dialog for choosing a list file. A click on a file in the directory lists
 * writes its full path into text1, editing Text2 changes the pattern the lists filter by, and OK
 * emits path_chosen with text1's text and then closes. Cancel closes without emitting.
 */
#include "lists/open_list_dialog.h"

#include "app/busy_pointer.h"
#include "app/directory_lists.h"
#include "app/twips.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

OpenListDialog::OpenListDialog(QWidget* main_window) : QWidget(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("open_script"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Open a List"));
  setFixedSize(twips(6690), twips(4095));
  move(twips(1500), twips(1935));

  auto* text1 = new QLineEdit(this);
  text1->setObjectName(QStringLiteral("text1"));
  text1->setGeometry(twips_rect(120, 120, 4095, 375));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(4320, 120, 1095, 375));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(twips_rect(5520, 120, 1095, 375));
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);

  lists_ = new DirectoryLists(this, QStringLiteral("*.vdl"));
  lists_->file1()->setGeometry(twips_rect(120, 600, 2775, 2985));
  lists_->dir1()->setGeometry(twips_rect(3000, 600, 3615, 2955));
  lists_->drive1()->setGeometry(twips_rect(120, 3720, 2775, 315));
  connect(lists_, &DirectoryLists::file_clicked, this, [this, text1](const QString& name) {
    // with_trailing_slash keeps the separator single: path "/a" and name "b.vdl" give "/a/b.vdl",
    // not "/ab.vdl".
    text1->setText(with_trailing_slash(lists_->path()) + name);
  });

  auto* text2 = new QLineEdit(QStringLiteral("*.vdl"), this);
  text2->setObjectName(QStringLiteral("Text2"));
  text2->setGeometry(twips_rect(3000, 3720, 3615, 285));
  // textEdited fires only on user edits, so setting the starting "*.vdl" does not call
  // set_pattern.
  connect(text2, &QLineEdit::textEdited, lists_, &DirectoryLists::set_pattern);

  lists_->set_path(QDir::currentPath());

  connect(ok, &QPushButton::clicked, this, [this, text1] {
    show_busy(this);
    emit path_chosen(text1->text());
    // Closing after the emit lets receivers still read the dialog; WA_DeleteOnClose deletes it
    // afterwards.
    close();
  });
}

}  // namespace vandrel
