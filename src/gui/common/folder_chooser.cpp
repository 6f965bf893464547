#include "gui/common/folder_chooser.h"

#include "gui/common/busy_pointer.h"
#include "gui/common/chooser_controls.h"
#include "gui/common/directory_lists.h"
#include "core/options/settings.h"
#include "core/platform/volume_root.h"
#include "gui/common/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

FolderChooser::FolderChooser(QWidget* main_window, const QString& caption,
                             const QString& pattern_text)
    : QDialog(main_window, Qt::Dialog) {
  setWindowTitle(caption);
  // The file list starts on the three picture patterns whatever the
  // pattern box shows; only an edit of the box changes it.
  const ChooserControls c =
      build_chooser_controls(this, QStringLiteral("*.gif;*.jpg;*.bmp"), pattern_text);
  lists_ = c.lists;
  text1_ = c.text1;
  ok_button_ = c.ok;
  // The path box follows each later change of directory.
  connect(lists_, &DirectoryLists::path_changed, this,
          [this](const QString& p) { text1_->setText(with_trailing_slash(p)); });
}

FolderChooser* FolderChooser::open_image(QWidget* main_window, const SettingsFiles& files) {
  auto* d = new FolderChooser(main_window, QStringLiteral("Open a directory"),
                              QStringLiteral("*.bmp,*.gif;*.jpg;*.jpeg"));
  d->setObjectName(QStringLiteral("open_image"));
  d->move(twips(1500), twips(1935));
  const QString remembered = files.open_remembered_directory();
  // A remembered directory that can no longer be shown gives way to the
  // root of the volume it was on.
  if (remembered != kNoDirectory && !d->lists_->set_path(remembered) &&
      !d->lists_->set_path(volume_root_of(remembered)))
    d->lists_->set_path(QStringLiteral("/"));

  const SettingsFiles* settings = &files;
  connect(d->ok_button_, &QPushButton::clicked, d, [d, main_window, settings] {
    show_busy(d);
    show_busy(main_window);
    const QString dir = with_trailing_slash(d->lists_->path());
    settings->write_last_directory(dir);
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
  connect(d->ok_button_, &QPushButton::clicked, d, [d] {
    emit d->copy_requested(d->lists_->path());
    d->close();
  });
  return d;
}

}  // namespace vandrel
