#pragma once

#include "core/common/outcome.h"

#include <QString>

namespace vandrel {

class Catalogue;

enum class TextListingKind {
  Created,
  NeedsDirectory,  // no directory is being viewed
  Failed,          // system_error: why list.txt could not be written
};
using TextListingOutcome = Outcome<TextListingKind>;

inline const QString kTextListingName = QStringLiteral("list.txt");

// "Convert to TXT": replaces list.txt in the directory being viewed with
// three lines an entry (name and " : ", the description as it stands, a rule
// of 79 hyphens), entries marked deleted included.
TextListingOutcome write_text_listing(const Catalogue& catalogue);

}  // namespace vandrel
