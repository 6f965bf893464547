#pragma once

#include "core/platform/path_resolver.h"

#include <QListWidget>
#include <QObject>
#include <QStringList>

class QComboBox;

namespace vandrel {

// The directory list: the chain of directories from the root down to the
// current one, then the current one's subdirectories. Activating an entry
// (double-click or Enter) makes it the current directory.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent);

  const QString& path() const { return path_; }
  // False (and nothing changes) when `dir` is not a readable directory.
  bool set_path(const QString& dir);

 signals:
  void path_changed(const QString& path);

 private:
  QString path_;
};

// The drive, directory and file lists of a chooser dialog, wired together:
// a change of drive moves the directory list, a change of directory shows
// that directory's files, filtered by ";"-separated patterns.
class DirectoryLists : public QObject {
  Q_OBJECT

 public:
  DirectoryLists(QWidget* dialog, const QString& pattern);

  QComboBox* drive1() const { return drive1_; }
  DirectoryListBox* dir1() const { return dir1_; }
  QListWidget* file1() const { return file1_; }

  // The directory of the file list.
  QString path() const { return dir1_->path(); }
  bool set_path(const QString& dir) { return dir1_->set_path(dir); }
  // The file list's patterns, the whole text as one ";"-separated list.
  void set_pattern(const QString& pattern);
  QStringList file_names() const;

 signals:
  void path_changed(const QString& path);
  void file_clicked(const QString& name);

 private:
  void fill_files();
  void show_drive_of(const QString& path);

  QComboBox* drive1_;
  DirectoryListBox* dir1_;
  QListWidget* file1_;
  QString pattern_;
};


}  // namespace vandrel
