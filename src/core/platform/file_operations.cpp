#include "core/platform/file_operations.h"

#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

namespace {

// Where a trashed file is: <trash>/files/<name>, the trash being
// $XDG_DATA_HOME/Trash, <volume>/.Trash/<uid> or <volume>/.Trash-<uid>.
bool is_in_a_trash(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return false;
  const QFileInfo files(QFileInfo(path).absolutePath());
  const QFileInfo trash(files.absolutePath());
  const QString up = QFileInfo(trash.absolutePath()).fileName();
  return files.fileName() == u"files" &&
         (trash.fileName() == u"Trash" || trash.fileName().startsWith(u".Trash-") ||
          up == u".Trash");
}

// QFile::moveToTrash takes the working directory for the trash when the
// home trash cannot be made ($XDG_DATA_HOME missing): that is made first,
// and a file that still lands outside a trash is put back.
bool move_to_trash(const QString& real) {
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QFile file(real);
  if (!file.moveToTrash()) return false;
  if (is_in_a_trash(file.fileName())) return true;
  const QFileInfo moved(file.fileName());
  QFile::rename(moved.absoluteFilePath(), real);
  QFile::remove(moved.absolutePath() + QStringLiteral("/../info/") + moved.fileName() +
                QStringLiteral(".trashinfo"));
  return false;
}

}  // namespace

bool trash_or_remove_file(const QString& path, QString* error, bool* trashed) {
  if (trashed) *trashed = false;
  const QString real = resolve_path(path);
  if (!QFileInfo(real).isFile()) {
    if (error) *error = QStringLiteral("No such file");
    return false;
  }
  if (move_to_trash(real)) {
    if (trashed) *trashed = true;
    return true;
  }
  return remove_file(real, error);
}

namespace {

bool same_file_info(const QFileInfo& a, const QFileInfo& b) {
  return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// Two files hold the same bytes. False also when either cannot be read.
bool same_content(const QString& a, const QString& b) {
  QFile fa(a);
  QFile fb(b);
  if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
    return false;
  while (!fa.atEnd()) {
    const QByteArray chunk = fa.read(1 << 20);
    if (chunk.isEmpty() || chunk != fb.read(chunk.size())) return false;
  }
  return fb.atEnd();
}

}  // namespace

bool is_same_file(const QString& a, const QString& b) {
  return same_file_info(QFileInfo(resolve_path(a)), QFileInfo(resolve_path(b)));
}

bool copy_file_over(const QString& source, const QString& target, QString* error,
                    Replaced replaced) {
  const QString from = resolve_path(source);
  const QString to = resolve_path(target);
  const QFileInfo from_info(from);
  const QFileInfo to_info(to);
  if (from_info.isFile() && same_file_info(from_info, to_info)) return true;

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
  // Only a complete copy puts the old file aside; without a trash it is
  // replaced as before.
  if (replaced == Replaced::ToTrash && to_info.isFile() && !same_content(from, to))
    move_to_trash(to);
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
