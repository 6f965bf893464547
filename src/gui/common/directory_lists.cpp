/*
 * DirectoryListBox lists the chain of ancestor directories from the root down, then the
 * subdirectories of the current one, each item holding its full path. DirectoryLists joins that
 * box to a drive combo and a file list. Each path_changed from the box selects the drive holding
 * the path, refills the file list with the current patterns, and is then re-emitted. A drive
 * chosen by the user moves the box through set_path.
 */
#include "gui/common/directory_lists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace vandrel {

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  // The item's UserRole holds its full path, so activating an ancestor or a subdirectory rebuilds
  // the whole list around it.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    set_path(item->data(Qt::UserRole).toString());
  });
}

bool DirectoryListBox::set_path(const QString& dir) {
  const QFileInfo info(dir);
  // A rejected path returns before clear(), so the old list and path_ stay as they were.
  if (dir.isEmpty() || !info.isDir() || !info.isReadable()) return false;
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) return false;

  clear();
  // The chain from the root down, each a step further in, then the
  // subdirectories of the current one.
  QStringList chain;
  // For example, /home/a gives the chain "/", "/home", "/home/a". cdUp fails at the root, which
  // ends the loop.
  for (QDir d(canonical);; ) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& p : chain) {
    // Two spaces per depth: "/", "  home", "    a", then each subdirectory at six spaces.
    const QString name = p == u"/" ? p : QFileInfo(p).fileName();
    auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, this);
    item->setData(Qt::UserRole, p);
    ++depth;
  }
  // Selects the current directory, the last entry of the chain.
  setCurrentRow(count() - 1);
  const QDir current(canonical);
  // Lists subdirectories case-insensitively, without . and ..; an unreadable one is still listed,
  // and activating it changes nothing.
  for (const QString& sub : current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub, this);
    item->setData(Qt::UserRole, current.filePath(sub));
  }
  path_ = canonical;
  emit path_changed(path_);
  return true;
}

DirectoryLists::DirectoryLists(QWidget* dialog, const QString& pattern)
    : QObject(dialog), pattern_(pattern) {
  drive1_ = new QComboBox(dialog);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
  roots.removeDuplicates();
  roots.sort();
  drive1_->addItems(roots);

  dir1_ = new DirectoryListBox(dialog);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  file1_ = new QListWidget(dialog);
  file1_->setObjectName(QStringLiteral("File1"));

  // activated comes only from the user's choice, not from setCurrentIndex in show_drive_of.
  connect(drive1_, &QComboBox::activated, this, [this](int index) {
    // A volume that cannot be read falls back to the root.
    if (!set_path(drive1_->itemText(index))) set_path(QStringLiteral("/"));
  });
  connect(dir1_, &DirectoryListBox::path_changed, this, [this](const QString& p) {
    // The file list is filled before the re-emit, so listeners see it already current.
    show_drive_of(p);
    fill_files();
    emit path_changed(p);
  });
  connect(file1_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit file_clicked(item->text()); });
}

void DirectoryLists::set_pattern(const QString& pattern) {
  pattern_ = pattern;
  fill_files();
}

QStringList DirectoryLists::file_names() const {
  QStringList names;
  for (int i = 0; i < file1_->count(); ++i) names.append(file1_->item(i)->text());
  return names;
}

void DirectoryLists::fill_files() {
  file1_->clear();
  if (path().isEmpty()) return;
  // Splits only on ';', so "*.bmp,*.gif" stays one pattern. An empty text gives no filters, and
  // QDir then lists every file.
  const QStringList patterns = pattern_.split(u';', Qt::SkipEmptyParts);
  QDir dir(path());
  dir.setNameFilters(patterns);
  file1_->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void DirectoryLists::show_drive_of(const QString& path) {
  const QString root = QStorageInfo(path).rootPath();
  // Keeps the combo's change signals from reaching anyone while it follows the directory.
  QSignalBlocker block(drive1_);
  int index = drive1_->findText(root);
  // A root missing from the combo, such as a volume not ready at start, is appended.
  if (index < 0) {
    drive1_->addItem(root);
    index = drive1_->count() - 1;
  }
  drive1_->setCurrentIndex(index);
}

}  // namespace vandrel
