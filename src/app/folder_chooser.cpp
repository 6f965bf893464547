/*
 * Builds a fixed-size dialog from a path box, OK and Cancel buttons, directory, file and drive
 * lists, and a pattern box, all placed in twips. The constructor connects the lists' path_changed
 * to the path box and the pattern box's edits to the lists. The two factory functions then name
 * and place the dialog and give OK its own action. open_image starts on a remembered directory
 * and, on OK, stores the chosen path in the settings and emits directory_chosen. move_image emits
 * copy_requested with the lists' path. Both close the dialog, which then deletes itself.
 */
#include "app/folder_chooser.h"

#include "app/busy_pointer.h"
#include "app/directory_lists.h"
#include "app/settings.h"
#include "app/twips.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

FolderChooser::FolderChooser(QWidget* main_window, const QString& caption,
                             const QString& pattern_text)
    : QWidget(main_window, Qt::Dialog) {
  // The factories create each dialog with new, and this attribute frees it when it closes, so the
  // code that opens it never deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  setFixedSize(twips(6690), twips(4095));

  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("text1"));
  text1_->setGeometry(twips_rect(120, 120, 4095, 375));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // open_image and move_image find this button by its object name, so renaming it here makes their
  // findChild return null.
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(4320, 120, 1095, 375));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(twips_rect(5520, 120, 1095, 375));
  // Cancel only closes the dialog; it emits no signal and stores nothing.
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);

  // The file list starts on the three picture patterns whatever the
  // pattern box shows; only an edit of the box changes it.
  lists_ = new DirectoryLists(this, QStringLiteral("*.gif;*.jpg;*.bmp"));
  lists_->dir1()->setGeometry(twips_rect(3000, 600, 3615, 2955));
  lists_->file1()->setGeometry(twips_rect(120, 600, 2775, 2985));
  lists_->drive1()->setGeometry(twips_rect(120, 3720, 2775, 315));
  connect(lists_, &DirectoryLists::path_changed, this,
          [this](const QString& p) { text1_->setText(with_trailing_slash(p)); });

  auto* text2 = new QLineEdit(pattern_text, this);
  text2->setObjectName(QStringLiteral("Text2"));
  text2->setGeometry(twips_rect(3000, 3720, 3615, 285));
  connect(text2, &QLineEdit::textEdited, lists_, &DirectoryLists::set_pattern);

  // The lists start on the working directory; a remembered directory can replace it later in
  // open_image.
  lists_->set_path(QDir::currentPath());
  // The box is emptied after the starting path is set, so it opens blank even where setting the
  // path has filled it.
  text1_->clear();
}

FolderChooser* FolderChooser::open_image(QWidget* main_window, const SettingsFiles& files) {
  auto* d = new FolderChooser(main_window, QStringLiteral("Open a directory"),
                              QStringLiteral("*.bmp,*.gif;*.jpg;*.jpeg"));
  d->setObjectName(QStringLiteral("open_image"));
  d->move(twips(1500), twips(1935));
  const QString remembered = files.open_remembered_directory();
  // A remembered directory that no longer exists leaves the working one.
  if (remembered != kNoDirectory) d->lists_->set_path(remembered);

  auto* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"));
  // The lambda captures the settings by pointer, so files must outlive every click of OK on this
  // dialog.
  const SettingsFiles* settings = &files;
  connect(ok, &QPushButton::clicked, d, [d, main_window, settings] {
    show_busy(d);
    show_busy(main_window);
    // The path gets a trailing slash before it is both stored and emitted, so the receiver and the
    // settings see the same text.
    const QString dir = with_trailing_slash(d->lists_->path());
    settings->write_last_directory(dir);
    // The signal goes out while the dialog is still open; close then schedules its deletion.
    emit d->directory_chosen(dir);
    d->close();
  });
  return d;
}

FolderChooser* FolderChooser::move_image(QWidget* main_window) {
  auto* d = new FolderChooser(main_window, QStringLiteral("Move an Image"),
                              QStringLiteral("*.gif;*.jpg;*.bmp"));
  d->setObjectName(QStringLiteral("move_image"));
  d->move(twips(1470), twips(1890));
  auto* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"));
  connect(ok, &QPushButton::clicked, d, [d] {
    // Unlike open_image, this sends the path without adding a trailing slash and stores nothing in
    // the settings.
    emit d->copy_requested(d->lists_->path());
    d->close();
  });
  return d;
}

}  // namespace vandrel
