#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

inline const QString kTextListingNeedsDirectory =
    QStringLiteral("You must view a directory first.");
inline const QString kTextListingCreated =
    QStringLiteral("The html file LIST.TXT has been created in this directory.");
// %1: what went wrong.
inline const QString kTextListingFailed =
    QStringLiteral("The text file LIST.TXT could not be created in this directory: %1.");

inline const QString kTextListingName = QStringLiteral("list.txt");

// "Convert to TXT": replaces list.txt in the directory being viewed with
// three lines an entry (name and " : ", the description as it stands, a rule
// of 79 hyphens), entries marked deleted included. Returns the notice.
QString write_text_listing(const Catalogue& catalogue);

}  // namespace vandrel
