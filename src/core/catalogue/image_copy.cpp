#include "core/catalogue/image_copy.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/sidecar_files.h"
#include "core/platform/file_operations.h"
#include "core/platform/path_resolver.h"

#include <QFileInfo>

namespace vandrel {

CopyOutcome copy_current_picture(const Catalogue& catalogue, const QString& target_dir) {
  if (!catalogue.is_viewing()) return {CopyKind::NeedsPicture};
  const QString source = catalogue.dir_text() + catalogue.current_name();
  // The copy keeps the name the picture has on disk.
  const QString name = real_file_name(source);
  const QString target = with_trailing_slash(target_dir) + name;
  if (is_same_file(source, target)) return {CopyKind::AlreadyThere, target_dir};
  const bool sharing = catalogue.shares_descriptions();
  const QString real_target = resolve_path(target);
  const QStringList sidecars = sharing ? existing_sidecars(resolve_path(source)) : QStringList();
  // The sidecars of a picture about to be replaced, to follow it to the trash.
  const QStringList old_sidecars = sharing && QFileInfo::exists(real_target)
                                       ? existing_sidecars(real_target)
                                       : QStringList();
  QString error;
  CopyFault fault = CopyFault::Failed;
  // A different picture of that name there goes to the trash, not away.
  if (!copy_file_over(source, target, &error, Replaced::ToTrash, &fault)) {
    const CopyKind kind = fault == CopyFault::OldNotTrashed ? CopyKind::NotTrashed
                          : fault == CopyFault::NotPlaced   ? CopyKind::NotPlaced
                                                            : CopyKind::Failed;
    return {kind, target_dir, 0, error};
  }
  QString sidecar_error;
  bool link_left = false;
  QStringList brought;
  for (const QString& sidecar : sidecars) {
    const QString name_there = QFileInfo(sidecar).fileName();
    // Read once, never through a link: what a link points to may be
    // anyone's file, and the copy would show it to others.
    const SidecarToCopy taken = read_sidecar_to_copy(sidecar);
    QString why;
    switch (taken.kind) {
      case SidecarToCopy::Taken:
        if (write_file_over(with_trailing_slash(target_dir) + name_there, taken.bytes,
                            taken.mode, &why, Replaced::ToTrash))
          brought.append(name_there);
        break;
      case SidecarToCopy::Link: link_left = true; break;
      case SidecarToCopy::NotSidecar: break;
      case SidecarToCopy::Unreadable: why = taken.error; break;
    }
    if (!why.isEmpty() && sidecar_error.isEmpty()) sidecar_error = why;
  }
  for (const QString& old : old_sidecars) {
    if (brought.contains(QFileInfo(old).fileName())) continue;
    QString why;
    if (trash_file(old, &why) == TrashOutcome::NoTrash && sidecar_error.isEmpty())
      sidecar_error = why;
  }
  if (!sidecar_error.isEmpty()) return {CopyKind::SidecarNotCopied, target_dir, 0, sidecar_error};
  if (link_left) return {CopyKind::SidecarIsLink, target_dir};
  return {CopyKind::Copied, target_dir};
}

}  // namespace vandrel
