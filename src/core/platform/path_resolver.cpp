#include "core/platform/path_resolver.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <dirent.h>

namespace vandrel {

namespace {

QString join(const QString& dir, const QString& name) {
  if (dir.isEmpty()) return name;
  if (dir.endsWith(u'/')) return dir + name;
  return dir + u'/' + name;
}

// The entry of `dir` whose name equals `name` ignoring case (the first in
// code-point order where several do), or "".
QString entry_ignoring_case(const QString& dir, const QString& name) {
  const QByteArray native = QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir);
  DIR* handle = opendir(native.constData());
  if (!handle) return {};
  QString found;
  while (const dirent* entry = readdir(handle)) {
    const QString candidate = QFile::decodeName(entry->d_name);
    if (!same_ignoring_case(candidate, name)) continue;
    if (candidate == u"." || candidate == u"..") continue;
    if (found.isEmpty() || candidate < found) found = candidate;
  }
  closedir(handle);
  return found;
}

// Directories already resolved, by the path asked for. A directory's case
// on disk rarely changes; an entry is used only while it is still a
// directory and no directory of the exact name asked for has appeared.
class DirectoryCache {
 public:
  bool lookup(const QString& asked, QString* resolved) {
    QMutexLocker lock(&mutex_);
    const auto it = cache_.constFind(asked);
    if (it == cache_.constEnd()) return false;
    *resolved = *it;
    return true;
  }
  void store(const QString& asked, const QString& resolved) {
    QMutexLocker lock(&mutex_);
    if (cache_.size() > 512) cache_.clear();
    cache_.insert(asked, resolved);
  }

 private:
  QMutex mutex_;
  QHash<QString, QString> cache_;
};

DirectoryCache& directory_cache() {
  static DirectoryCache cache;
  return cache;
}

QString resolve_components(const QString& path) {
  const bool absolute = path.startsWith(u'/');
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  bool matching = true;
  for (const QString& part : parts) {
    if (matching && part != u"." && part != u"..") {
      const QString exact = join(current, part);
      if (QFileInfo::exists(exact)) {
        current = exact;
        continue;
      }
      const QString found = entry_ignoring_case(current, part);
      if (!found.isEmpty()) {
        current = join(current, found);
        continue;
      }
      // Nothing below a missing component can exist either.
      matching = false;
    }
    current = join(current, part);
  }
  return current;
}

// The directory part resolved, through the cache.
QString resolve_directory(const QString& dir) {
  if (dir.isEmpty() || dir == u"/" || QFileInfo::exists(dir)) return dir;
  QString cached;
  if (directory_cache().lookup(dir, &cached) && QFileInfo(cached).isDir()) return cached;
  const QString resolved = resolve_components(dir);
  if (QFileInfo(resolved).isDir()) directory_cache().store(dir, resolved);
  return resolved;
}

bool is_ascii(const QString& s) {
  for (const QChar ch : s)
    if (ch.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

bool same_ignoring_case(const QString& a, const QString& b) {
  if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
  // Upper case can change the length ("ß" is "SS") only outside ASCII.
  if (is_ascii(a) && is_ascii(b)) return false;
  return a.toUpper() == b.toUpper();
}

QString resolve_path(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;

  const bool trailing_slash = path.size() > 1 && path.endsWith(u'/');
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(u'/')) trimmed.chop(1);
  const qsizetype slash = trimmed.lastIndexOf(u'/');
  const QString dir = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : trimmed.left(slash));
  const QString leaf = slash < 0 ? trimmed : trimmed.mid(slash + 1);

  QString current = resolve_directory(dir);
  if (leaf == u"." || leaf == u"..") {
    current = join(current, leaf);
  } else if (QFileInfo(current).isDir() || current.isEmpty()) {
    const QString exact = join(current, leaf);
    if (QFileInfo::exists(exact)) {
      current = exact;
    } else {
      const QString found = entry_ignoring_case(current, leaf);
      current = join(current, found.isEmpty() ? leaf : found);
    }
  } else {
    current = join(current, leaf);
  }
  if (trailing_slash && !current.endsWith(u'/')) current += u'/';
  return current;
}

QString real_file_name(const QString& path) {
  return QFileInfo(resolve_path(path)).fileName();
}

}  // namespace vandrel
