/*
 * Walks up from the absolute path to the nearest existing directory and asks QStorageInfo for the
 * mount root of that directory.
 */
#include "core/platform/volume_root.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vandrel {

QString volume_root_of(const QString& path) {
  QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo(dir).isDir()) {
    const QString up = QFileInfo(dir).path();
    // At the root, path() gives the same path back, so the loop stops there.
    if (up == dir) break;
    dir = up;
  }
  const QStorageInfo volume(dir);
  if (!volume.isValid() || volume.rootPath().isEmpty()) return QStringLiteral("/");
  return volume.rootPath();
}

}  // namespace vandrel
