#include "core/search/directory_record.h"

#include "core/search/gil_text.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/directory_loader.h"
#include "core/sharing/shared_description.h"
#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"

#include <QFile>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

FileStamp stamp_from(const struct stat& st) {
  return {qint64(st.st_dev), qint64(st.st_ino),
          qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

}  // namespace

bool append_entry(QByteArray& blob, QStringEncoder& utf8, const QString& text, bool upper) {
  const qsizetype start = blob.size();
  // ASCII without a NUL, as nearly every name and description is: its
  // bytes are its letters.
  const char16_t* const letters = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  blob.resize(start + n + 1);
  char* out = blob.data() + start;
  qsizetype k = 0;
  for (; k < n; ++k) {
    const char16_t c = letters[k];
    if (c == 0 || c >= 0x80) break;
    out[k] = char(upper && c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (k == n) {
    out[n] = '\0';
    return true;
  }
  blob.truncate(start);
  blob.resize(start + utf8.requiredSpace(text.size()) + 1);
  char* const begin = blob.data() + start;
  qsizetype written = utf8.appendToBuffer(begin, text) - begin;
  if (upper && written == text.size()) {
    for (qsizetype i = 0; i < written; ++i) {
      const unsigned char c = static_cast<unsigned char>(begin[i]);
      begin[i] = char(c - (unsigned(c - 'a') < 26u ? 32 : 0));
    }
  } else if (upper) {
    written = utf8.appendToBuffer(begin, upper_letter_by_letter(text)) - begin;
  }
  blob.truncate(start + written);
  bool ascii = written == text.size();
  if (std::memchr(blob.constData() + start, '\0', size_t(written))) {
    QByteArray entry = blob.mid(start);
    blob.truncate(start);
    blob += entry.replace('\0', "\xEF\xBF\xBD");
    ascii = false;
  }
  blob += '\0';
  return ascii;
}

namespace {

// The description another program keeps for `picture` in its sidecar, as
// the open directory would take it; the stamps of the sidecars looked at
// (those the listing holds) are added to `stamps`, each taken before it is
// read, so that a change made meanwhile shows in the next search.
QString sidecar_description(int dir_fd, const QByteArray& dir, const QString& picture,
                            const QSet<QString>& on_disk, QList<SidecarStamp>* stamps) {
  bool any = false;
  for (const QString& sidecar : sidecar_paths(picture)) {
    if (!on_disk.contains(sidecar)) continue;
    const QByteArray name = sidecar.toUtf8();
    stamps->append({name, stamp_at(dir_fd, name.constData())});
    any = true;
  }
  if (!any) return {};
  return read_sidecar_description(QFile::decodeName(dir) + u'/' + picture).text;
}

}  // namespace

bool is_described(const QString& desc) {
  // Empty and blank descriptions show the default text: no description.
  return shown_description(desc) == desc && !desc.isEmpty();
}

FileStamp stamp_of(const QByteArray& path) {
  struct stat st;
  if (::stat(path.constData(), &st) != 0) return {};
  return stamp_from(st);
}

FileStamp stamp_at(int dir_fd, const char* name) {
  struct stat st;
  if (::fstatat(dir_fd, name, &st, 0) != 0) return {};
  return stamp_from(st);
}

FileStamp stamp_of_fd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return stamp_from(st);
}

DirectoryRead read_directory(const QByteArray& path, bool shared) {
  DirectoryRead read;
  // Listed through one descriptor, whose stamp is taken before the listing:
  // a change made meanwhile shows in the next search's stamp.
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return read;
  struct stat dir_st;
  if (::fstat(fd, &dir_st) != 0) {
    ::close(fd);
    return read;
  }
  read.record.dir = stamp_from(dir_st);
  read.listed = true;
  const QByteArray prefix = path.endsWith('/') ? path : path + '/';
  QStringList files;
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // A listing cut short is no listing.
      read.listed = false;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* raw = entry->d_name;
      if (raw[0] == '.') continue;
      const qsizetype length = qsizetype(std::strlen(raw));
      // Names that cannot be turned into a path again are passed over.
      if (!QUtf8StringView(raw, length).isValidUtf8()) continue;
      bool is_dir = entry->d_type == DT_DIR;
      bool is_file = entry->d_type == DT_REG;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(fd, raw, &st, 0) == 0) {
          is_dir = S_ISDIR(st.st_mode);
          is_file = S_ISREG(st.st_mode);
        }
      }
      if (is_dir) read.subdirectories.append(prefix + QByteArray(raw, length));
      else if (is_file) files.append(QString::fromUtf8(raw, length));
    }
  }
  if (!read.listed) {
    ::close(fd);
    read.record.dir = {};
    read.subdirectories.clear();
    return read;
  }

  // DIR.GIL as the program opens it: the exact name, else the first in
  // code-point order that matches ignoring case. Only its stamp is taken
  // here: its texts are kept once for every directory that uses the file.
  QString gil;
  for (const QString& name : files) {
    if (name == description_file::kFileName) {
      gil = name;
      break;
    }
    if (same_ignoring_case(name, description_file::kFileName) && (gil.isEmpty() || name < gil))
      gil = name;
  }
  if (!gil.isEmpty()) {
    read.record.gil_name = gil.toUtf8();
    read.record.gil = stamp_at(fd, read.record.gil_name.constData());
    // One only this directory uses is read here, on the walk's threads.
    read.record.read_gil = read_own_gil(fd, read.record.gil_name.constData());
    if (read.record.read_gil) read.record.gil = read.record.read_gil->stamp;
  }
  read.record.shared = shared;
  QSet<QString> on_disk;  // the sidecars are looked for among these
  if (shared) on_disk = QSet<QString>(files.cbegin(), files.cend());

  // The pictures in listing order; names alike ignoring case are one
  // picture to DIR.GIL, the first listed. Two names listed differ, so two
  // alike need one not in upper case already: where every name is, none
  // are alike. Otherwise the alike are found side by side in their upper
  // cases sorted, which costs less than hashing every name.
  const PictureKinds any = PictureKinds::all();  // any kind's description
  std::vector<QString> uppers(size_t(files.size()));
  std::vector<qsizetype> order;
  bool all_upper = true;
  for (qsizetype i = 0; i < files.size(); ++i) {
    if (!is_catalogue_name(files[i], any)) continue;
    uppers[size_t(i)] = upper_name(files[i]);
    all_upper = all_upper && uppers[size_t(i)].constData() == files[i].constData();
    order.push_back(i);
  }
  std::vector<bool> picture(size_t(files.size()), false);
  if (all_upper) {
    for (qsizetype i : order) picture[size_t(i)] = true;
  } else {
    std::sort(order.begin(), order.end(), [&uppers](qsizetype a, qsizetype b) {
      const int c = uppers[size_t(a)].compare(uppers[size_t(b)]);
      return c != 0 ? c < 0 : a < b;
    });
    for (size_t k = 0; k < order.size(); ++k)
      picture[size_t(order[k])] =
          k == 0 || uppers[size_t(order[k])] != uppers[size_t(order[k - 1])];
  }
  QStringEncoder utf8(QStringEncoder::Utf8);
  QStringList described;
  bool ascii = true;
  for (qsizetype i = 0; i < files.size(); ++i) {
    if (!picture[size_t(i)]) continue;
    const QString& name = files[i];
    append_entry(read.record.pictures, utf8, name, false);
    if (!shared) continue;
    // Whether DIR.GIL describes it is known once its texts are: the
    // sidecar's description is kept for the search to decide.
    const QString description = sidecar_description(fd, path, name, on_disk, &read.record.sidecars);
    if (!is_described(description)) continue;
    append_entry(read.record.names, utf8, name, false);
    ascii = append_entry(read.record.descriptions, utf8, description, false) && ascii;
    described.append(description);
  }
  ::close(fd);
  // ASCII descriptions are searched as they are, their letters compared
  // without case.
  if (!ascii)
    for (const QString& description : std::as_const(described))
      append_entry(read.record.upper, utf8, description, true);
  return read;
}

}  // namespace vandrel
