/*
 * Lists the regular, non-hidden files of a directory with POSIX readdir, following symbolic links
 * to see what they name. One shared loop serves both public functions. The Undecodable choice
 * decides whether a name that is not valid UTF-8 is dropped or kept as text through decode_text.
 */
#include "core/platform/directory_listing.h"

#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace vandrel {

namespace {

enum class Undecodable { PassOver, AsWindows1252 };

QStringList plain_files(const QString& dir, bool* ok, Undecodable undecodable) {
  QStringList names;
  const QByteArray native = QFile::encodeName(resolve_path(dir));
  DIR* handle = opendir(native.isEmpty() ? "." : native.constData());
  if (ok) *ok = handle != nullptr;
  if (!handle) return names;

  while (const dirent* entry = readdir(handle)) {
    const QByteArray raw = QByteArray::fromRawData(entry->d_name, qsizetype(qstrlen(entry->d_name)));
    if (raw.startsWith('.')) continue;
    bool regular = entry->d_type == DT_REG;
    // Where the entry type is unknown or a link, stat on the full path decides, so a link to a
    // regular file is listed and a broken link is not.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      const QByteArray full = native + (native.endsWith('/') ? "" : "/") + raw;
      regular = ::stat(full.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (!regular) continue;
    // File names are UTF-8 to Qt; other bytes could not be turned back into
    // the same path.
    if (!QUtf8StringView(raw).isValidUtf8()) {
      if (undecodable == Undecodable::AsWindows1252) names.append(decode_text(raw));
      continue;
    }
    names.append(QString::fromUtf8(raw));
  }
  closedir(handle);
  return names;
}

}  // namespace

QStringList list_plain_files(const QString& dir, bool* ok) {
  return plain_files(dir, ok, Undecodable::PassOver);
}

QStringList list_plain_file_texts(const QString& dir, bool* ok) {
  return plain_files(dir, ok, Undecodable::AsWindows1252);
}

}  // namespace vandrel
