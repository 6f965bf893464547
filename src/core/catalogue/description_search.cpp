#include "catalogue/description_search.h"

#include "catalogue/catalogue.h"

namespace vandrel {

int search_descriptions(const Catalogue& catalogue, const QString& text) {
  const QString wanted = text.toUpper();
  for (int k = 1; catalogue.has_cell(k) && !catalogue.file_name(k).isEmpty(); ++k) {
    const QString desc = catalogue.file_desc(k);
    // Every start position in the description is tried, so an empty text
    // matches only where there is a first position.
    if (wanted.isEmpty() ? !desc.isEmpty() : desc.toUpper().contains(wanted)) return k;
  }
  return 0;
}

}  // namespace vandrel
