/*
 * Builds list.txt from catalogue entries 1 to count, three lines each, and replaces the file in
 * the viewed directory. A failed write becomes a Failed outcome that carries the system's reason.
 */
#include "core/export/text_listing.h"

#include "core/catalogue/catalogue.h"
#include "core/platform/text_file.h"

namespace vandrel {

TextListingOutcome write_text_listing(const Catalogue& catalogue) {
  if (!catalogue.is_viewing()) return TextListingKind::NeedsDirectory;
  const QString rule(79, u'-');
  TextBuilder text;
  const int n = catalogue.count();
  // Catalogue cells start at 1, so k from 1 to n covers every entry.
  for (int k = 1; k <= n; ++k) {
    text.line(catalogue.file_name(k) + QStringLiteral(" : "));
    text.line(catalogue.file_desc(k));  // several lines when it holds line breaks
    text.line(rule);
  }
  const WriteResult result = replace_file(catalogue.dir_text() + kTextListingName, text.bytes());
  if (!result) return {TextListingKind::Failed, {}, 0, result.reason()};
  return TextListingKind::Created;
}

}  // namespace vandrel
