#include "core/catalogue/sidecar_files.h"

#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vandrel {

namespace {

QString name_ext_sidecar(const QString& picture) { return picture + QStringLiteral(".xmp"); }

// NAME.xmp beside NAME.EXT; empty where the picture has no extension (its
// only sidecar is then NAME.xmp, the same as NAME.EXT.xmp).
QString name_sidecar(const QString& picture) {
  const qsizetype slash = picture.lastIndexOf(u'/');
  const qsizetype dot = picture.lastIndexOf(u'.');
  if (dot <= slash + 1) return {};
  return picture.left(dot) + QStringLiteral(".xmp");
}

}  // namespace

QStringList sidecar_paths(const QString& picture) {
  QStringList paths{name_ext_sidecar(picture)};
  const QString by_name = name_sidecar(picture);
  if (!by_name.isEmpty()) paths.append(by_name);
  return paths;
}

QStringList existing_sidecars(const QString& picture_path) {
  // The picture as named on disk: callers may hold the name in another case.
  const QString picture =
      QFileInfo::exists(picture_path) ? picture_path : resolve_path(picture_path);
  QStringList out;
  auto there = [](const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
  };
  if (there(name_ext_sidecar(picture))) out << name_ext_sidecar(picture);
  // NAME.xmp belongs to this picture only while no other NAME.* is beside it
  // (IMG_1.JPG and IMG_1.CR2 would share it).
  const QString by_name = name_sidecar(picture);
  if (by_name.isEmpty() || !there(by_name)) return out;
  const QFileInfo info(picture);
  const QString stem = info.fileName().left(info.fileName().lastIndexOf(u'.'));
  const QDir dir = info.absoluteDir();
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot);
  const QString by_name_file = QFileInfo(by_name).fileName();
  for (const QString& entry : entries) {
    if (entry == info.fileName() || entry == by_name_file || entry.endsWith(QStringLiteral(".xmp")))
      continue;
    if (entry.startsWith(stem + u'.')) return out;
  }
  out << by_name;
  return out;
}

}  // namespace vandrel
