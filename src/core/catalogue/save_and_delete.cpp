#include "catalogue/save_and_delete.h"

#include "catalogue/catalogue.h"
#include "catalogue/description_file.h"
#include "platform/file_operations.h"

namespace vandrel {

QString save_directory(Catalogue& catalogue, const QString& box_text) {
  if (!catalogue.is_viewing()) return kSaveNeedsDirectory;
  const WriteResult written = write_descriptions(catalogue, box_text);
  if (!written)
    return QStringLiteral("Your Information could not be saved: %1. DIR.GIL is unchanged.")
        .arg(written.reason());
  return kSaved;
}

DeleteOutcome delete_current_image(Catalogue& catalogue) {
  if (!catalogue.is_viewing()) return {false, kDeleteNeedsDirectory};
  const QString name = catalogue.file_name(catalogue.cur_index());
  if (name == Catalogue::kDeletedMarker || catalogue.current_name() == Catalogue::kDeletedMarker)
    return {false, kAlreadyDeleted};
  QString error;
  if (!remove_file(catalogue.dir_text() + name, &error))
    return {false, QStringLiteral("This file could not be deleted: %1.").arg(error)};
  catalogue.mark_current_deleted();
  catalogue.set_current_name(Catalogue::kDeletedMarker);
  return {true, kDeleted};
}

}  // namespace vandrel
