/*
 * Decides what an outside path opens, and finds a loaded picture's cell. start_target resolves the
 * path's case, then tests in turn whether it exists, is a directory, has a kind that is taken and
 * is readable. cell_of_picture prefers an exact disk name to a case-blind match.
 */
#include "core/app/start_target.h"

#include "core/catalogue/catalogue.h"
#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

StartTarget start_target(const QString& path, const PictureKinds& kinds) {
  StartTarget target;
  const QFileInfo info(resolve_path(path));
  if (!info.exists()) {
    target.outcome = {StartKind::Missing, path};
  } else if (info.isDir()) {
    // Listing and entering a directory needs both read and execute permission.
    if (info.isReadable() && info.isExecutable())
      target.directory = QDir::cleanPath(info.absoluteFilePath());
    else
      target.outcome = {StartKind::DirectoryUnreadable, info.absoluteFilePath()};
  } else if (!is_image_type(info.fileName()) && !kinds.takes(info.fileName())) {
    // Separates a kind the Options could turn on from a file that no kind takes.
    const bool choosable = PictureKinds::all().takes(info.fileName());
    target.outcome = {choosable ? StartKind::UnchosenKind : StartKind::NotAPicture,
                      info.absoluteFilePath()};
  } else if (!info.isReadable()) {
    target.outcome = {StartKind::PictureUnreadable, info.absoluteFilePath()};
  } else {
    target.directory = info.absolutePath();
    target.picture = info.fileName();
  }
  return target;
}

int cell_of_picture(const Catalogue& catalogue, const QString& disk_name) {
  // The exact name on disk first: two names that differ only in case show
  // alike in the catalogue.
  int alike = 0;
  for (int cell = 1; cell <= catalogue.count(); ++cell) {
    if (QFileInfo(catalogue.disk_path_of(cell)).fileName() == disk_name) return cell;
    // Only the first case-blind match is kept; a later exact match still wins.
    if (alike == 0 && same_ignoring_case(catalogue.file_name(cell), disk_name)) alike = cell;
  }
  return alike;
}

}  // namespace vandrel
