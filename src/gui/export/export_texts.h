#pragma once

#include "core/export/html_page.h"
#include "core/export/text_listing.h"

#include <QString>

namespace vandrel {

// Every sentence the export commands show, worded from what the core says
// happened.
QString notice_text(const DirectoryPageOutcome& outcome);
QString notice_text(const TextListingOutcome& outcome);
QString notice_text(const ListPageOutcome& outcome);

}  // namespace vandrel
