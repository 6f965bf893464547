/*
 * Lets the user pick a program to run, with a path box, OK, Cancel and drive, directory and file
 * lists. Each change of directory prunes the file list to files that may be run, and a click on a
 * file writes its full path into the path box. OK emits program_chosen with the box's text; both
 * buttons close the dialog, which then deletes itself.
 */
#include "gui/options/browser_dialog.h"

#include "gui/common/directory_lists.h"
#include "gui/common/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

BrowserDialog::BrowserDialog(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("browser"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Browser for Viewer"));
  setFixedSize(twips(6690), twips(4155));
  move(twips(1335), twips(1740));

  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(twips_rect(240, 120, 6375, 375));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setGeometry(twips_rect(3600, 600, 1215, 375));
  connect(ok, &QPushButton::clicked, this, [this] {
    emit program_chosen(text1_->text());
    close();
  });
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setGeometry(twips_rect(5280, 600, 1215, 375));
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);

  // Programs here carry no ".exe": the list takes every file and keeps
  // those that may be run.
  lists_ = new DirectoryLists(this, QStringLiteral("*"));
  lists_->file1()->setGeometry(twips_rect(240, 600, 3255, 2985));
  lists_->dir1()->setGeometry(twips_rect(3600, 1320, 3015, 2730));
  lists_->drive1()->setGeometry(twips_rect(240, 3720, 3255, 315));
  // Connected before set_path below, so the first listing is pruned as well.
  connect(lists_, &DirectoryLists::path_changed, this, &BrowserDialog::keep_programs_only);
  connect(lists_, &DirectoryLists::file_clicked, this, [this](const QString& name) {
    text1_->setText(with_trailing_slash(lists_->path()) + name);
  });
  // The lists open on the process's working directory.
  lists_->set_path(QDir::currentPath());
}

void BrowserDialog::keep_programs_only() {
  const QDir dir(lists_->path());
  QListWidget* files = lists_->file1();
  // Walking backwards keeps the indices still to visit valid while items are removed. takeItem
  // hands each item back to the caller, hence the delete.
  for (int i = files->count() - 1; i >= 0; --i)
    if (!QFileInfo(dir.filePath(files->item(i)->text())).isExecutable()) delete files->takeItem(i);
}

}  // namespace vandrel
