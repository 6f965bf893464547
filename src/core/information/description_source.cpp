/*
 * entry_texts copies an entry's current, last-read and shared texts while on the catalogue's
 * thread. description_source then classifies them, comparing each in the form DIR.GIL stores. Only
 * in the shared case does it read the picture's sidecars to tell a sidecar text from the picture's
 * own metadata.
 */
#include "core/information/description_source.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/sharing/shared_description.h"

namespace vandrel {

EntryTexts entry_texts(const Catalogue& catalogue, int cell) {
  return {catalogue.file_desc(cell), catalogue.read_desc(cell), catalogue.shared_desc(cell)};
}

DescriptionSource description_source(const EntryTexts& texts, const QString& picture_path) {
  // A text that is blank after trimming, or is the default description, counts as no description
  // before any comparison is made.
  if (texts.text.trimmed().isEmpty() || texts.text == Catalogue::kDefaultDescription)
    return DescriptionSource::None;
  // Compared as DIR.GIL holds them, as a Save decides what changed.
  const QString now = description_file::as_stored(texts.text);
  if (now == description_file::as_stored(texts.as_read)) return DescriptionSource::DescriptionFile;
  if (texts.shared.isEmpty() || now != description_file::as_stored(texts.shared))
    return DescriptionSource::NotSaved;
  return read_sidecar_description(picture_path).source != SharedSource::None
             ? DescriptionSource::Sidecar
             : DescriptionSource::Picture;
}

}  // namespace vandrel
