/*
 * Builds the fixed sentences of the image screen and the layout commands; only the layout sentence
 * varies, by the write's status and its reason.
 */
#include "gui/display/display_texts.h"

#include "gui/common/reason_text.h"

namespace vandrel {

QString step_needs_directory_text() { return QStringLiteral("You must open a directory first."); }

QString fold_hint_text() {
  return QStringLiteral("If image is too large, Click image to fold into image screen.");
}

QString layout_not_saved_text(const WriteResult& written) {
  // An AlreadyOpen status gets its own request to close the other windows; any other failed write
  // names its reason through as_reason.
  if (written.status == WriteStatus::AlreadyOpen)
    return QStringLiteral("Please close other Windows in Vandrel First.");
  return QStringLiteral("The screen size could not be saved, so it stays as it was: %1.")
      .arg(as_reason(written.reason()));
}

}  // namespace vandrel
