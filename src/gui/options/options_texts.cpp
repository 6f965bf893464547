/*
 * Words every message of the Options dialogs and commands, filling the reason for a failed write
 * into the sentence's %1 placeholder, through as_reason where it is called. The sharing and
 * thumbnail-shape failure texts pick one of two sentences from the state the caller says is still
 * in force.
 */
#include "gui/options/options_texts.h"

#include "gui/common/reason_text.h"

namespace vandrel {

QString options_saved_text() { return QStringLiteral("Options have been saved."); }

QString options_not_saved_text(const WriteResult& written) {
  return QStringLiteral("The options could not be saved: %1.").arg(as_reason(written.reason()));
}

QString viewer_path_needed_text() {
  return QStringLiteral("You must enter the path of a viewer first.");
}

QString viewer_for_this_run_only_text(const WriteResult& written) {
  return QStringLiteral("The viewer is set for this run only: piman.dat could not be written (%1).")
      .arg(as_reason(written.reason()));
}

QString kinds_heading_text() {
  return QStringLiteral("Besides .GIF, .JPG and .BMP, take pictures ending with these from the "
                        "next directory opened:");
}

// Takes the reason as plain text; KindsDialog passes written.reason() itself.
QString kinds_not_saved_text(const QString& reason) {
  return QStringLiteral("The picture kinds were not changed: kinds.dat could not be written (%1).")
      .arg(as_reason(reason));
}

// Callers pass the value from before the failed change, e.g. shared true when turning sharing off
// could not be written, giving the "still shared" sentence.
QString sharing_not_saved_text(bool shared, const QString& system_error) {
  return (shared ? QStringLiteral("Descriptions are still shared with other programs: share.dat "
                                  "could not be written (%1).")
                 : QStringLiteral("Descriptions are still not shared with other programs: "
                                  "share.dat could not be written (%1)."))
      .arg(as_reason(system_error));
}

QString thumbnail_shape_not_saved_text(bool kept, const QString& system_error) {
  return (kept ? QStringLiteral("Thumbnails still keep their shape: thumbshape.dat could not be "
                                "written (%1).")
               : QStringLiteral("Thumbnails are still stretched to their squares: thumbshape.dat "
                                "could not be written (%1)."))
      .arg(system_error);
}

}  // namespace vandrel
