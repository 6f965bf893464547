#pragma once

#include "core/platform/text_file.h"

#include <QString>

namespace vandrel {

// Every sentence the image screen and the layout commands show.

// Back, Forward, Refresh or the first entry with nothing to show.
QString step_needs_directory_text();
// Actual Size chosen for the first time.
QString fold_hint_text();
// A layout command whose setscrn.dat could not be written.
QString layout_not_saved_text(const WriteResult& written);

}  // namespace vandrel
