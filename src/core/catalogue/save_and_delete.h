#pragma once

#include "core/common/outcome.h"

namespace vandrel {

class Catalogue;

enum class SaveKind {
  Saved,           // count: the descriptions changed elsewhere that this save replaced
  NeedsDirectory,  // no directory is being viewed
  Failed,          // system_error: why DIR.GIL could not be replaced (it is unchanged)
  NotCreated,      // system_error: why DIR.GIL, which was not there, could not be made
};
using SaveOutcome = Outcome<SaveKind>;

// "Save directory": stores the description box's text into the current
// entry and replaces DIR.GIL; Saved only after the file was written, the
// old file whole otherwise.
SaveOutcome save_directory(Catalogue& catalogue, const QString& box_text);

enum class DeleteKind {
  Deleted,         // the file is gone and the current entry reads "*DELETED*"
  NeedsDirectory,  // no directory is being viewed
  AlreadyDeleted,  // the current entry is marked already
  Failed,          // system_error: why the file could not be deleted
  NotTrashed,      // system_error: why no trash took the file, which stays
};
using DeleteOutcome = Outcome<DeleteKind>;

// "Delete": moves exactly the current picture's file (no wildcards) to the
// trash and marks its entry. An entry already marked, or a file that cannot
// be moved to the trash, is refused and left as it is: nothing is deleted
// for good. With descriptions shared, the picture's sidecars go along.
DeleteOutcome delete_current_image(Catalogue& catalogue);

}  // namespace vandrel
