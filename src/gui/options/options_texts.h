#pragma once

#include "core/platform/text_file.h"

#include <QString>

namespace vandrel {

// Every sentence the options show, worded from what the core says happened.
QString options_saved_text();
QString options_not_saved_text(const WriteResult& written);
QString viewer_path_needed_text();
QString viewer_for_this_run_only_text(const WriteResult& written);
// The picture kinds dialog's heading, and its failed write.
QString kinds_heading_text();
QString kinds_not_saved_text(const QString& reason);
// share.dat could not be written: sharing stays as it was (`shared`).
QString sharing_not_saved_text(bool shared, const QString& system_error);
// thumbshape.dat could not be written: the thumbnails stay as they were.
QString thumbnail_shape_not_saved_text(bool kept, const QString& system_error);

}  // namespace vandrel
