#include "platform/path_resolver.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vandrel {

namespace {

QString join(const QString& dir, const QString& name) {
  if (dir.isEmpty()) return name;
  if (dir.endsWith(u'/')) return dir + name;
  return dir + u'/' + name;
}

// The entry of `dir` whose name equals `name` ignoring case, or "".
QString entry_ignoring_case(const QString& dir, const QString& name) {
  const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
  QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot,
                                    QDir::Unsorted);
  std::sort(entries.begin(), entries.end());
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  // The program keeps names in upper case, and some letters change length
  // on the way ("ß" becomes "SS"), which no case folding undoes.
  const QString upper = name.toUpper();
  for (const QString& e : entries)
    if (e.toUpper() == upper) return e;
  return {};
}

}  // namespace

QString resolve_path(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;

  const bool absolute = path.startsWith(u'/');
  const bool trailing_slash = path.size() > 1 && path.endsWith(u'/');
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
  if (trailing_slash && !current.endsWith(u'/')) current += u'/';
  return current;
}

QString real_file_name(const QString& path) {
  return QFileInfo(resolve_path(path)).fileName();
}

}  // namespace vandrel
