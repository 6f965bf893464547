#pragma once

// Small helpers for tests that work on files in a temporary directory.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace vandrel::testing {

inline bool write_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray read_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Adds read (and, for directories, search) permission for other users,
// keeping every bit the path had: shared directories such as /tmp keep
// their sticky, world-writable mode.
inline void open_for_others(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st;
  if (::stat(native.constData(), &st) != 0) return;
  const mode_t extra = S_ISDIR(st.st_mode) ? (S_IROTH | S_IXOTH) : S_IROTH;
  ::chmod(native.constData(), (st.st_mode & 07777) | extra);
}

// Makes a directory read-only for as long as it lives. As root, permission
// bits do not stop writes, so the guard also takes an unprivileged effective
// user for its lifetime (the directory's parents are opened up for it).
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const QString& dir) : dir_(dir) {
    const QByteArray native = QFile::encodeName(dir_);
    if (::geteuid() == 0) {
      QDir up(dir_);
      while (up.cdUp() && up.path() != QLatin1String("/")) open_for_others(up.path());
      for (const QString& name : QDir(dir_).entryList(QDir::Files))
        open_for_others(QDir(dir_).filePath(name));
    }
    ::chmod(native.constData(), 0555);
    if (::geteuid() == 0 && ::seteuid(65534) == 0) dropped_ = true;
  }
  ~ReadOnlyDirectory() {
    if (dropped_) (void)::seteuid(0);
    ::chmod(QFile::encodeName(dir_).constData(), 0755);
  }
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

 private:
  QString dir_;
  bool dropped_ = false;
};

// Makes a file unreadable (and unwritable) for as long as it lives, while
// its directory stays writable. As root, the guard takes an unprivileged
// effective user, as ReadOnlyDirectory does.
class UnreadableFile {
 public:
  explicit UnreadableFile(const QString& path) : path_(path) {
    const QString dir = QFileInfo(path_).absolutePath();
    if (::geteuid() == 0) {
      QDir up(dir);
      while (up.cdUp() && up.path() != QLatin1String("/")) open_for_others(up.path());
      ::chmod(QFile::encodeName(dir).constData(), 0777);
    }
    ::chmod(QFile::encodeName(path_).constData(), 0);
    if (::geteuid() == 0 && ::seteuid(65534) == 0) dropped_ = true;
  }
  ~UnreadableFile() {
    if (dropped_) (void)::seteuid(0);
    ::chmod(QFile::encodeName(path_).constData(), 0644);
  }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

 private:
  QString path_;
  bool dropped_ = false;
};

}  // namespace vandrel::testing
