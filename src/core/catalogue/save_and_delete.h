#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

inline const QString kSaved = QStringLiteral("Your Information has been saved.");
inline const QString kSaveNeedsDirectory = QStringLiteral("You must view a directory first.");
inline const QString kDeleted = QStringLiteral("This file has been deleted.");
inline const QString kDeleteNeedsDirectory = QStringLiteral("You must open a directory first.");
inline const QString kAlreadyDeleted = QStringLiteral("This file has already been deleted.");

// "Save directory": stores the description box's text into the current
// entry and replaces DIR.GIL. Returns the notice; the success text only
// after the file was written, the old file whole otherwise.
QString save_directory(Catalogue& catalogue, const QString& box_text);

struct DeleteOutcome {
  bool marked = false;  // the current entry now reads "*DELETED*"
  QString notice;
};

// "Delete": moves exactly the current picture's file (no wildcards) to the
// trash and marks its entry. An entry already marked, or a file that cannot
// be moved to the trash, is refused and left as it is: nothing is deleted
// for good.
DeleteOutcome delete_current_image(Catalogue& catalogue);

}  // namespace vandrel
