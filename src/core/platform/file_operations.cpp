#include "platform/file_operations.h"

#include "platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vandrel {

bool remove_file(const QString& path, QString* error) {
  QFile file(resolve_path(path));
  if (!QFileInfo(file.fileName()).isFile()) {
    if (error) *error = QStringLiteral("No such file");
    return false;
  }
  if (file.remove()) return true;
  if (error) *error = file.errorString();
  return false;
}

bool copy_file_over(const QString& source, const QString& target, QString* error) {
  const QString from = resolve_path(source);
  const QString to = resolve_path(target);
  const QFileInfo from_info(from);
  const QFileInfo to_info(to);
  if (from_info.isFile() && to_info.exists() &&
      from_info.canonicalFilePath() == to_info.canonicalFilePath())
    return true;

  QFile in(from);
  if (!from_info.isFile() || !in.open(QIODevice::ReadOnly)) {
    if (error) *error = from_info.isFile() ? in.errorString() : QStringLiteral("No such file");
    return false;
  }
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  QByteArray chunk;
  bool written = true;
  while (written && !(chunk = in.read(1 << 20)).isEmpty())
    written = out.write(chunk) == chunk.size();
  // The last buffered write fails only here; commit() would not notice.
  written = written && out.flush();
  if (!written || in.error() != QFileDevice::NoError || out.error() != QFileDevice::NoError) {
    if (error)
      *error = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

bool make_directory(const QString& path) {
  const QString real = resolve_path(path);
  return QDir().mkpath(real) && QFileInfo(real).isDir();
}

}  // namespace vandrel
