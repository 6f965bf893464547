#pragma once

#include "core/app/start_target.h"

#include <QString>

namespace vandrel {

// The sentences of the composition root: what it says about a directory or
// picture handed from outside. Empty when it opens. `chosen`: the picture
// kinds taken besides GIF, JPG and BMP.
QString notice_text(const StartOutcome& outcome, const PictureKinds& chosen = {});

// On standard error when the windows' program at `path` cannot be started.
QString windows_not_started_text(const QString& path, const QString& reason);

}  // namespace vandrel
