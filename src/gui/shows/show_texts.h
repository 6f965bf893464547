#pragma once

#include "core/shows/viewer_launcher.h"

#include <QString>

namespace vandrel {

// Every sentence the shows' commands show.

// Empty for a viewer that was started.
QString notice_text(const ViewerOutcome& outcome);

// View, a show's OK, a View pick: nothing is open to show.
QString open_first_text();
// A step of the directory show without a picture to show.
QString slide_needs_directory_text();
// A step of the list show without a list.
QString slide_needs_list_text();

}  // namespace vandrel
