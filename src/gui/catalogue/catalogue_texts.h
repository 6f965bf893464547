#pragma once

#include "core/catalogue/image_copy.h"
#include "core/catalogue/save_and_delete.h"
#include "core/sharing/sidecar_save.h"

#include <QString>

namespace vandrel {

struct DirectoryLoad;

// Every sentence the catalogue's commands show, worded from what the core
// says happened.
QString notice_text(const SaveOutcome& outcome);
// A Save with descriptions shared: what DIR.GIL's save says, and what the
// sidecars' adds when some could not be written.
QString notice_text(const SaveOutcome& saved, const SidecarSaveOutcome& sidecars);
QString notice_text(const DeleteOutcome& outcome);
QString notice_text(const CopyOutcome& outcome);

// A search that walked every entry without a match.
QString search_not_found_text();

// What a directory load has to tell, a line for each thing that applies;
// empty when it went as it should. `dir` is the directory as named on disk.
QString load_notice_text(const DirectoryLoad& load, const QString& dir);
// The load passed over pictures of kinds that could be chosen: how many,
// which kinds, and where to choose them.
QString choosable_kinds_text(const DirectoryLoad& load, const QString& dir);

}  // namespace vandrel
