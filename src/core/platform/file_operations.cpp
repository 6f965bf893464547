#include "core/platform/file_operations.h"

#include "core/platform/descriptor_io.h"
#include "core/platform/desktop_trash.h"
#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

TrashOutcome trash_file(const QString& path, QString* reason) {
  const QString real = resolve_path(path);
  if (!QFileInfo(real).isFile()) {
    if (reason) *reason = QStringLiteral("No such file");
    return TrashOutcome::Missing;
  }
  return move_to_desktop_trash(real, reason) ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
}

namespace {

bool same_file_info(const QFileInfo& a, const QFileInfo& b) {
  return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// Two files hold the same bytes. False also when either cannot be read.
bool same_content(const QString& a, const QString& b) {
  QFile fa(a);
  QFile fb(b);
  if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
    return false;
  while (!fa.atEnd()) {
    const QByteArray chunk = fa.read(1 << 20);
    if (chunk.isEmpty() || chunk != fb.read(chunk.size())) return false;
  }
  return fb.atEnd();
}

}  // namespace

bool is_same_file(const QString& a, const QString& b) {
  return same_file_info(QFileInfo(resolve_path(a)), QFileInfo(resolve_path(b)));
}

namespace {

QString system_error(int code = errno) { return qt_error_string(code); }

// A new file under a hidden name beside the target (the listing passes over
// hidden names), with the modes a new file gets. It is removed again unless
// it was put in place.
class FileBeside {
 public:
  explicit FileBeside(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = target.left(slash + 1);
    // Room for the prefix and suffix within the longest name.
    const QByteArray base = target.mid(slash + 1).left(200);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      name_ = dir + '.' + base + '.' +
              QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
      fd_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) error_ = system_error();
  }
  ~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_ && !name_.isEmpty() && opened()) ::unlink(name_.constData());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  bool opened() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }
  // Hands the descriptor to the caller, who closes it.
  int take_descriptor() { return std::exchange(fd_, -1); }
  const QByteArray& name() const { return name_; }
  void placed() { placed_ = true; }

 private:
  QByteArray name_;
  int fd_ = -1;
  QString error_;
  bool placed_ = false;
};

// Renames without replacing an entry that appeared meanwhile; where the
// file system cannot tell, a plain rename of a name still free.
bool rename_to_free_name(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(to.constData(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

// The rename that put a file in place lasts a crash only once its directory
// is on disk.
void sync_directory_of(const QByteArray& path) {
  const int fd = ::open(path.left(path.lastIndexOf('/') + 1).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts the complete file beside the target in its place: over the old
// entry, or after the old entry went to the trash.
bool put_in_place(FileBeside& temp, const QString& to, bool exists, Replaced replaced,
                  QString* error, CopyFault* fault) {
  auto fail = [&](const QString& why, CopyFault what = CopyFault::Failed) {
    if (error) *error = why;
    if (fault) *fault = what;
    return false;
  };
  const QByteArray native_to = QFile::encodeName(to);
  if (replaced == Replaced::Overwritten) {
    // rename(2) replaces a link itself, never the file it points to.
    if (::rename(temp.name().constData(), native_to.constData()) != 0)
      return fail(system_error());
  } else {
    // The old entry goes to the trash under its own name, so that restoring
    // it brings back the name it had; only then does the complete copy take
    // that name. No trash, no replacing.
    if (exists) {
      QString reason;
      if (!move_to_desktop_trash(to, &reason))
        return fail(reason, CopyFault::OldNotTrashed);
    }
    if (!rename_to_free_name(temp.name(), native_to))
      return fail(system_error(), exists ? CopyFault::NotPlaced : CopyFault::Failed);
  }
  temp.placed();
  sync_directory_of(native_to);
  return true;
}

}  // namespace

bool copy_file_over(const QString& source, const QString& target, QString* error,
                    Replaced replaced, CopyFault* fault) {
  auto fail = [&](const QString& why, CopyFault what = CopyFault::Failed) {
    if (error) *error = why;
    if (fault) *fault = what;
    return false;
  };
  const QString from = resolve_path(source);
  const QString to = QFileInfo(resolve_path(target)).absoluteFilePath();
  const QFileInfo from_info(from);
  if (from_info.isFile() && same_file_info(from_info, QFileInfo(to))) return true;

  QFile in(from);
  if (!from_info.isFile() || !in.open(QIODevice::ReadOnly))
    return fail(from_info.isFile() ? in.errorString() : QStringLiteral("No such file"));
  const QByteArray native_to = QFile::encodeName(to);
  struct stat old;
  const bool exists = ::lstat(native_to.constData(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return fail(system_error(EISDIR));
  // The same picture is there already: nothing to write, nothing put aside.
  if (exists && S_ISREG(old.st_mode) && same_content(from, to)) return true;

  FileBeside temp(native_to);
  if (!temp.opened()) return fail(temp.error());
  QFile out;
  out.open(temp.take_descriptor(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  QByteArray chunk;
  bool written = true;
  while (written && !(chunk = in.read(1 << 20)).isEmpty())
    written = out.write(chunk) == chunk.size();
  // The last buffered write fails only at the flush.
  written = written && out.flush();
  if (!written || in.error() != QFileDevice::NoError)
    return fail(in.error() != QFileDevice::NoError ? in.errorString() : out.errorString());
  if (::fdatasync(out.handle()) != 0) return fail(system_error());
  out.close();

  return put_in_place(temp, to, exists, replaced, error, fault);
}

bool write_file_over(const QString& target, const QByteArray& content, unsigned mode,
                     QString* error, Replaced replaced, CopyFault* fault) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    if (fault) *fault = CopyFault::Failed;
    return false;
  };
  const QString to = QFileInfo(resolve_path(target)).absoluteFilePath();
  const QByteArray native_to = QFile::encodeName(to);
  struct stat old;
  const bool exists = ::lstat(native_to.constData(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return fail(system_error(EISDIR));
  // The same file is there already: nothing to write, nothing put aside.
  if (exists && S_ISREG(old.st_mode) && qsizetype(old.st_size) == content.size()) {
    QFile there(to);
    if (there.open(QIODevice::ReadOnly) && there.readAll() == content) return true;
  }
  FileBeside temp(native_to);
  if (!temp.opened()) return fail(temp.error());
  const Descriptor fd(temp.take_descriptor());
  if (::fchmod(fd.get(), mode & 0777) != 0 || !write_all(fd.get(), content) ||
      ::fdatasync(fd.get()) != 0)
    return fail(system_error());
  return put_in_place(temp, to, exists, replaced, error, fault);
}

bool make_directory(const QString& path) {
  const QString real = resolve_path(path);
  return QDir().mkpath(real) && QFileInfo(real).isDir();
}

}  // namespace vandrel
