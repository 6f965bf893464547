#include "core/catalogue/image_copy.h"

#include "core/catalogue/catalogue.h"
#include "core/platform/file_operations.h"
#include "core/platform/path_resolver.h"

namespace vandrel {

CopyOutcome copy_current_picture(const Catalogue& catalogue, const QString& target_dir) {
  if (!catalogue.is_viewing()) return {CopyKind::NeedsPicture};
  const QString source = catalogue.dir_text() + catalogue.current_name();
  // The copy keeps the name the picture has on disk.
  const QString name = real_file_name(source);
  const QString target = with_trailing_slash(target_dir) + name;
  if (is_same_file(source, target)) return {CopyKind::AlreadyThere, target_dir};
  QString error;
  CopyFault fault = CopyFault::Failed;
  // A different picture of that name there goes to the trash, not away.
  if (!copy_file_over(source, target, &error, Replaced::ToTrash, &fault)) {
    const CopyKind kind = fault == CopyFault::OldNotTrashed ? CopyKind::NotTrashed
                          : fault == CopyFault::NotPlaced   ? CopyKind::NotPlaced
                                                            : CopyKind::Failed;
    return {kind, target_dir, 0, error};
  }
  return {CopyKind::Copied, target_dir};
}

}  // namespace vandrel
