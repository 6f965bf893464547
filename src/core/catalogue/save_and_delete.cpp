#include "core/catalogue/save_and_delete.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/sidecar_files.h"
#include "core/catalogue/description_file.h"
#include "core/platform/file_operations.h"
#include "core/platform/path_resolver.h"

#include <QFileInfo>

namespace vandrel {

SaveOutcome save_directory(Catalogue& catalogue, const QString& box_text) {
  if (!catalogue.is_viewing()) return {SaveKind::NeedsDirectory};
  int changed_in_both = 0;
  const WriteResult written = write_descriptions(catalogue, box_text, &changed_in_both);
  if (!written) {
    const bool was_there = QFileInfo::exists(resolve_path(catalogue.description_file_path()));
    return {was_there ? SaveKind::Failed : SaveKind::NotCreated, {}, 0, written.reason()};
  }
  // Everything typed here is in DIR.GIL now; what another window kept and
  // never saved stays in the journal, unless DIR.GIL holds it too.
  if (TypedTextKeeper* journal = catalogue.journal()) {
    QHash<QString, QString> held;
    for (int k = 1, n = catalogue.count(); k <= n; ++k)
      held.insert(catalogue.file_name(k), description_file::as_stored(catalogue.file_desc(k)));
    journal->forget_saved(catalogue.journal_dir(), [&held](const QString& name, const QString& text) {
      const auto found = held.constFind(name);
      return found != held.constEnd() && *found == description_file::as_stored(text);
    });
  }
  return {SaveKind::Saved, {}, changed_in_both};
}

DeleteOutcome delete_current_image(Catalogue& catalogue) {
  if (!catalogue.is_viewing()) return {DeleteKind::NeedsDirectory};
  const QString name = catalogue.file_name(catalogue.cur_index());
  if (name == Catalogue::kDeletedMarker || catalogue.current_name() == Catalogue::kDeletedMarker)
    return {DeleteKind::AlreadyDeleted};
  QString reason;
  // Its sidecars go with it; found while the picture is there to name them.
  const QStringList sidecars = catalogue.shares_descriptions()
                                   ? existing_sidecars(resolve_path(catalogue.dir_text() + name))
                                   : QStringList();
  // To the trash, where the file manager can bring it back; a file no trash
  // takes is not deleted at all.
  switch (trash_file(catalogue.dir_text() + name, &reason)) {
    case TrashOutcome::Trashed:
      break;
    case TrashOutcome::Missing:
      return {DeleteKind::Failed, {}, 0, reason};
    case TrashOutcome::NoTrash:
      return {DeleteKind::NotTrashed, {}, 0, reason};
  }
  // A sidecar no trash takes stays: nothing is deleted for good.
  for (const QString& sidecar : sidecars) trash_file(sidecar);
  catalogue.mark_current_deleted();
  catalogue.set_current_name(Catalogue::kDeletedMarker);
  return {DeleteKind::Deleted};
}

}  // namespace vandrel
