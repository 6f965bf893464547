/*
 * Lists the regular files directly in a directory, skipping names that begin with a dot. When
 * d_type is unknown or a link, it uses stat, which follows links. An empty resolved path lists
 * ".", and ok tells whether the directory opened.
 */
#include "platform/directory_listing.h"

#include "platform/path_resolver.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace vandrel {

QStringList list_plain_files(const QString& dir, bool* ok) {
  QStringList names;
  const QByteArray native = QFile::encodeName(resolve_path(dir));
  DIR* handle = opendir(native.isEmpty() ? "." : native.constData());
  if (ok) *ok = handle != nullptr;
  if (!handle) return names;

  while (const dirent* entry = readdir(handle)) {
    const QByteArray raw(entry->d_name);
    if (raw.startsWith('.')) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      const QByteArray full = native + (native.endsWith('/') ? "" : "/") + raw;
      regular = ::stat(full.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (!regular) continue;
    const QString name = QFile::decodeName(raw);
    // A name whose bytes do not survive decoding and encoding again could not reach the same file
    // through its QString, so it is left out.
    if (QFile::encodeName(name) != raw) continue;
    names.append(name);
  }
  closedir(handle);
  return names;
}

}  // namespace vandrel
