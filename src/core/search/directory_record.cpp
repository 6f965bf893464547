#include "core/search/directory_record.h"

#include "core/catalogue/description_file.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/directory_loader.h"
#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

// A description file bigger than this is no description file.
constexpr qint64 kMaxDescriptionFile = 256LL << 20;

FileStamp stamp_from(const struct stat& st) {
  return {qint64(st.st_dev), qint64(st.st_ino),
          qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

// The whole file, read through one descriptor so that its stamp is that of
// the bytes read.
bool read_whole(const QByteArray& path, QByteArray* bytes, FileStamp* stamp) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxDescriptionFile;
  if (ok) {
    *stamp = stamp_from(st);
    bytes->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (ok && done < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
      if (n < 0) ok = errno == EINTR;
      else if (n == 0) break;  // shrank meanwhile
      else done += n;
    }
    bytes->truncate(done);
  }
  ::close(fd);
  return ok;
}

// One text of a record: NUL ends each entry, so none may hold one.
void append_entry(QByteArray& blob, const QString& text) {
  QByteArray utf8 = text.toUtf8();
  utf8.replace('\0', "\xEF\xBF\xBD");
  blob += utf8;
  blob += '\0';
}

bool is_described(const QString& desc) {
  // Empty and blank descriptions show the default text: no description.
  return shown_description(desc) == desc && !desc.isEmpty();
}

}  // namespace

FileStamp stamp_of(const QByteArray& path) {
  struct stat st;
  if (::stat(path.constData(), &st) != 0) return {};
  return stamp_from(st);
}

DirectoryRead read_directory(const QByteArray& path) {
  DirectoryRead read;
  DIR* handle = ::opendir(path.constData());
  if (!handle) return read;
  read.listed = true;
  const QByteArray prefix = path.endsWith('/') ? path : path + '/';
  QStringList files;
  while (const dirent* entry = ::readdir(handle)) {
    const QByteArray raw(entry->d_name);
    if (raw.startsWith('.')) continue;
    // Names that cannot be turned into a path again are passed over.
    if (!QUtf8StringView(raw).isValidUtf8()) continue;
    bool is_dir = entry->d_type == DT_DIR;
    bool is_file = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      if (::stat((prefix + raw).constData(), &st) == 0) {
        is_dir = S_ISDIR(st.st_mode);
        is_file = S_ISREG(st.st_mode);
      }
    }
    if (is_dir) read.subdirectories.append(prefix + raw);
    else if (is_file) files.append(QString::fromUtf8(raw));
  }
  ::closedir(handle);

  // DIR.GIL as the program opens it: the exact name, else the first in
  // code-point order that matches ignoring case.
  QString gil;
  for (const QString& name : files) {
    if (name == description_file::kFileName) {
      gil = name;
      break;
    }
    if (same_ignoring_case(name, description_file::kFileName) && (gil.isEmpty() || name < gil))
      gil = name;
  }
  QHash<QString, QString> descriptions;
  if (!gil.isEmpty()) {
    read.record.gil_name = gil.toUtf8();
    QByteArray bytes;
    if (read_whole(prefix + read.record.gil_name, &bytes, &read.record.gil))
      descriptions = description_file::parse_text(decode_text(bytes));
    else
      read.record.gil = stamp_of(prefix + read.record.gil_name);
  }
  if (descriptions.isEmpty()) return read;

  // The pictures in listing order; names alike ignoring case are one
  // picture to DIR.GIL, the first listed.
  QSet<QString> taken;
  for (const QString& name : files) {
    if (!is_catalogue_name(name, PictureKinds::all())) continue;  // any kind's description
    const QString upper = name.toUpper();
    if (taken.contains(upper)) continue;
    taken.insert(upper);
    const auto it = descriptions.constFind(upper);
    if (it == descriptions.constEnd() || !is_described(*it)) continue;
    append_entry(read.record.names, name);
    append_entry(read.record.descriptions, *it);
    append_entry(read.record.upper, upper_letter_by_letter(*it));
  }
  return read;
}

}  // namespace vandrel
