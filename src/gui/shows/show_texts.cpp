/*
 * Maps each outcome of starting the viewer to the sentence shown to the user, and holds the fixed
 * sentences for commands that need an open directory or a list.
 */
#include "gui/shows/show_texts.h"

namespace vandrel {

QString notice_text(const ViewerOutcome& outcome) {
  switch (outcome.kind) {
    case ViewerKind::Started: return QString();
    case ViewerKind::NeedsDirectory: return open_first_text();
    case ViewerKind::NoViewer: return QStringLiteral("You must set up a viewer first.");
    case ViewerKind::NotStarted:
      return QStringLiteral("The viewer %1 could not be started.").arg(outcome.path);
  }
  // A kind the switch does not name gets no notice, as Started does.
  return QString();
}

QString open_first_text() { return QStringLiteral("You must Open a directory first"); }

QString slide_needs_directory_text() { return QStringLiteral("You must open a directory first."); }

QString slide_needs_list_text() { return QStringLiteral("You must Create a List first."); }

}  // namespace vandrel
