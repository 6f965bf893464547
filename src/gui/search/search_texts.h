#pragma once

#include "core/search/search_all.h"

#include <QString>

namespace vandrel {

// Every outcome of Search All Directories in words, for the window's
// status line and the command line's error messages.
QString search_texts(const SearchOutcome& outcome);

// The status line while a search runs.
QString search_progress_text(int done);

}  // namespace vandrel
