/*
 * Keeps, for each directory, a small file under the state root that records, for each picture, the
 * stamp of its source files and the keys of the outside and catalogue texts. open() reads that
 * directory's file into records_ and passes over any line whose check fails; find() and set() work
 * on that map. keep() writes the named records back through a hidden temporary file that is
 * renamed over the old one, then prunes the folder. The file's name is a hash of the directory's
 * path, and its second line names the directory, so a file holding another directory's records
 * yields none. open() must come first: with no directory open, keep() writes nothing.
 */
#include "core/sharing/seen_shared_texts.h"

#include "core/catalogue/description_file.h"
#include "core/catalogue/sidecar_files.h"
#include "core/platform/descriptor_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

// A file whose first line differs from this title is read as having no records.
const QByteArray kTitle = "Vandrel shared descriptions seen, 2";
const QByteArray kDirectoryTag = "directory ";
const QString kFolder = QStringLiteral("shared-descriptions");

QByteArray file_stamp(const QString& path) {
  struct stat st;
  // lstat stamps a link itself, not its target; a path it cannot stat stamps as "-".
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "-";
  // Nanoseconds: 1 s and 5 ns give 1000000005.
  auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return QByteArray::number(quint64(st.st_ino)) + ':' + QByteArray::number(qint64(st.st_size)) +
         ':' + QByteArray::number(ns(st.st_mtim)) + ':' + QByteArray::number(ns(st.st_ctim));
}

// The folder of these files under the state root.
int open_folder(const QString& root, bool create) {
  // -1 makes open() and keep() give up, so an empty root keeps nothing.
  if (root.isEmpty()) return -1;
  // Only the root's parent is made here; the root and the folder are opened with `create` through
  // open_private_directory.
  if (create) QDir().mkpath(QFileInfo(root).absolutePath());
  const Descriptor root_fd(open_private_directory(AT_FDCWD, QFile::encodeName(root), create));
  if (!root_fd.valid()) return -1;
  return open_private_directory(root_fd.get(), QFile::encodeName(kFolder), create);
}

QByteArray read_limited(int fd) {
  struct stat st;
  // A file that is not regular, or is larger than kMaxFileBytes, reads as empty, which open()
  // takes as no records.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > SeenSharedTexts::kMaxFileBytes)
    return {};
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    // Interrupted reads are retried; an error or end of file keeps what was read so far, and the
    // truncate below drops the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  bytes.truncate(got);
  return bytes;
}

QByteArray line_check(const QByteArray& line) {
  // Eight hex digits of the line's SHA-256.
  return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(8);
}

bool is_key(const QByteArray& field) {
  // text_key gives 32 lowercase hex digits; up to 64 are accepted.
  if (field.isEmpty() || field.size() > 64) return false;
  for (char c : field)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool is_stamp(const QByteArray& field) {
  // These are the characters source_stamp uses: digits, ':' between fields, '-' for a missing file
  // and '/' before each sidecar.
  if (field.isEmpty() || field.size() > 400) return false;
  for (char c : field)
    if (!((c >= '0' && c <= '9') || c == ':' || c == '-' || c == '/')) return false;
  return true;
}

// Removes the oldest files of the folder beyond kMaxFiles.
void prune(int folder_fd, const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  if (names.size() <= SeenSharedTexts::kMaxFiles) return;
  QList<std::pair<qint64, QByteArray>> aged;
  for (const QString& name : names) {
    const QByteArray native = QFile::encodeName(name);
    struct stat st;
    if (::fstatat(folder_fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      aged.append({qint64(st.st_mtim.tv_sec), native});
  }
  // Sorting by modification second, then by name, puts the oldest first.
  std::sort(aged.begin(), aged.end());
  // With 503 files stat'ed and kMaxFiles 500, i runs 0 to 2 and removes the three oldest.
  for (qsizetype i = 0; i + SeenSharedTexts::kMaxFiles < aged.size(); ++i)
    ::unlinkat(folder_fd, aged[i].second.constData(), 0);
}

}  // namespace

QByteArray text_key(const QString& text) {
  return QCryptographicHash::hash(description_file::as_stored(text).toUtf8(),
                                  QCryptographicHash::Sha256)
      .toHex()
      .left(32);
}

QByteArray source_stamp(const QString& picture_path) {
  QByteArray stamp = file_stamp(picture_path);
  // With both sidecars absent, the stamp is "ino:size:mtime:ctime/-/-".
  for (const QString& sidecar : sidecar_paths(picture_path)) stamp += '/' + file_stamp(sidecar);
  return stamp;
}

SeenSharedTexts::SeenSharedTexts(QString state_root) : root_(std::move(state_root)) {}

QString SeenSharedTexts::path_for(const QString& dir) const {
  const QByteArray hash =
      QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  // 24 hex digits of the SHA-256 of the path name the file.
  return root_ + u'/' + kFolder + u'/' + QString::fromLatin1(hash);
}

void SeenSharedTexts::open(const QString& dir) {
  dir_ = dir;
  // The map is cleared first, so any failed read below leaves the directory open with no records.
  records_.clear();
  const Descriptor folder(open_folder(root_, false));
  if (!folder.valid()) return;
  const QByteArray name = QFile::encodeName(QFileInfo(path_for(dir)).fileName());
  // O_NONBLOCK keeps a FIFO from blocking the open; read_limited then refuses it as not regular.
  const Descriptor file(::openat(folder.get(), name.constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return;
  const QList<QByteArray> lines = read_limited(file.get()).split('\n');
  if (lines.size() < 2 || lines[0] != kTitle ||
      lines[1] != kDirectoryTag + dir.toUtf8().toPercentEncoding())
    return;
  // "name stamp outside ours check": a line that is not whole, or whose
  // check does not match, is passed over; a damaged record could make an
  // old text pass for a newer one.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    // The name is percent-encoded, so it has no spaces: the check follows the last space, and the
    // rest splits into exactly four fields.
    const qsizetype last = lines[i].lastIndexOf(' ');
    if (last < 0 || lines[i].mid(last + 1) != line_check(lines[i].left(last))) continue;
    const QList<QByteArray> fields = lines[i].left(last).split(' ');
    if (fields.size() != 4 || fields[0].isEmpty() || !is_stamp(fields[1]) ||
        (fields[2] != "-" && !is_key(fields[2])) || !is_key(fields[3]))
      continue;
    // A later line for the same name replaces an earlier one.
    records_.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0])),
                    {fields[1], fields[2] == "-" ? QByteArray() : fields[2], fields[3]});
  }
}

const SeenSharedText* SeenSharedTexts::find(const QString& name) const {
  const auto found = records_.constFind(name);
  return found == records_.constEnd() ? nullptr : &*found;
}

void SeenSharedTexts::set(const QString& name, const SeenSharedText& seen) {
  records_.insert(name, seen);
}

bool SeenSharedTexts::keep(const QStringList& names) {
  if (dir_.isEmpty()) return false;
  const Descriptor folder(open_folder(root_, true));
  if (!folder.valid()) return false;
  QByteArray bytes = kTitle + '\n' + kDirectoryTag + dir_.toUtf8().toPercentEncoding() + '\n';
  for (const QString& name : names) {
    const SeenSharedText* seen = find(name);
    // Names without a record, or whose record has no catalogue key, get no line.
    if (!seen || seen->ours.isEmpty()) continue;
    const QByteArray line = name.toUtf8().toPercentEncoding() + ' ' + seen->stamp + ' ' +
                            (seen->outside.isEmpty() ? QByteArray("-") : seen->outside) + ' ' +
                            seen->ours;
    bytes += line + ' ' + line_check(line) + '\n';
  }
  // When the result is too large nothing is written, and the old file stays as it was.
  if (bytes.size() > kMaxFileBytes) return false;
  const QByteArray name = QFile::encodeName(QFileInfo(path_for(dir_)).fileName());
  const QByteArray temp =
      '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
  Descriptor fd(::openat(folder.get(), temp.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return false;
  // Each step runs only if the one before it succeeded; release() hands the descriptor to close()
  // so that Descriptor does not close it a second time.
  const bool written =
      write_all(fd.get(), bytes) && ::fdatasync(fd.get()) == 0 && ::close(fd.release()) == 0 &&
      ::renameat(folder.get(), temp.constData(), folder.get(), name.constData()) == 0;
  if (!written) {
    ::unlinkat(folder.get(), temp.constData(), 0);
    return false;
  }
  ::fsync(folder.get());
  // Pruning runs only after a successful write.
  prune(folder.get(), QFileInfo(path_for(dir_)).absolutePath());
  return true;
}

}  // namespace vandrel
