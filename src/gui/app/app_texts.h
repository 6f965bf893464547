#pragma once

#include "core/app/start_target.h"

#include <QString>

namespace vandrel {

// The sentences of the composition root: what it says about a directory or
// picture handed from outside. Empty when it opens.
QString notice_text(const StartOutcome& outcome);

}  // namespace vandrel
