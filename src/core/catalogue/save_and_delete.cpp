#include "core/catalogue/save_and_delete.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/recovery_journal.h"
#include "core/platform/file_operations.h"

namespace vandrel {

SaveOutcome save_directory(Catalogue& catalogue, const QString& box_text) {
  if (!catalogue.is_viewing()) return {SaveKind::NeedsDirectory};
  int changed_in_both = 0;
  const WriteResult written = write_descriptions(catalogue, box_text, &changed_in_both);
  if (!written) return {SaveKind::Failed, {}, 0, written.reason()};
  // Everything typed is in DIR.GIL now.
  if (catalogue.journal()) catalogue.journal()->remove(catalogue.dir_text());
  return {SaveKind::Saved, {}, changed_in_both};
}

DeleteOutcome delete_current_image(Catalogue& catalogue) {
  if (!catalogue.is_viewing()) return {DeleteKind::NeedsDirectory};
  const QString name = catalogue.file_name(catalogue.cur_index());
  if (name == Catalogue::kDeletedMarker || catalogue.current_name() == Catalogue::kDeletedMarker)
    return {DeleteKind::AlreadyDeleted};
  QString error;
  // To the trash, where the file manager can bring it back.
  if (!trash_or_remove_file(catalogue.dir_text() + name, &error))
    return {DeleteKind::Failed, {}, 0, error};
  catalogue.mark_current_deleted();
  catalogue.set_current_name(Catalogue::kDeletedMarker);
  return {DeleteKind::Deleted};
}

}  // namespace vandrel
