#pragma once

#include "core/lists/image_list.h"
#include "core/lists/list_file.h"

#include <QString>

namespace vandrel {

// Every sentence the image list's commands show, worded from what the core
// says happened.
// Empty for a change that has nothing to tell.
QString notice_text(const ListOutcome& outcome);
QString notice_text(const ListSaveOutcome& outcome);

// The list was emptied.
QString list_erased_text();

}  // namespace vandrel
