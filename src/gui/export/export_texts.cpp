/*
 * Maps each export outcome to its notice sentence. Failures add the system error through
 * as_reason; the list-page notice also names the output path.
 */
#include "gui/export/export_texts.h"

#include "gui/common/reason_text.h"

namespace vandrel {

QString notice_text(const DirectoryPageOutcome& outcome) {
  switch (outcome.kind) {
    case DirectoryPageKind::Created:
      return QStringLiteral("The html file LIST.HTM has been created in this directory.");
    case DirectoryPageKind::NeedsDirectory: return QStringLiteral("You must view a directory first.");
    case DirectoryPageKind::Failed:
      return QStringLiteral("The html file LIST.HTM could not be created in this directory: %1.")
          .arg(as_reason(outcome.system_error));
  }
  // Reached only for a kind outside the named cases, which gives an empty notice.
  return QString();
}

QString notice_text(const TextListingOutcome& outcome) {
  switch (outcome.kind) {
    // The designed notice calls the text listing an html file.
    case TextListingKind::Created:
      return QStringLiteral("The html file LIST.TXT has been created in this directory.");
    case TextListingKind::NeedsDirectory: return QStringLiteral("You must view a directory first.");
    case TextListingKind::Failed:
      return QStringLiteral("The text file LIST.TXT could not be created in this directory: %1.")
          .arg(as_reason(outcome.system_error));
  }
  return QString();
}

QString notice_text(const ListPageOutcome& outcome) {
  // Created and Failed build the sentence here; NeedsList and Stopped return at once, with no
  // count sentence.
  QString notice;
  switch (outcome.kind) {
    case ListPageKind::Created:
      notice = QStringLiteral("LIST_WEB.HTM has been created in %1.").arg(outcome.path);
      break;
    case ListPageKind::NeedsList: return QStringLiteral("You must create a List first.");
    case ListPageKind::Failed:
      notice = QStringLiteral("LIST_WEB.HTM could not be created in %1: %2.")
                   .arg(outcome.path, as_reason(outcome.system_error));
      break;
    case ListPageKind::Stopped:
      return QStringLiteral("Copying was stopped: LIST_WEB.HTM has not been created.");
  }
  // The pictures that could not be copied still have their entry.
  if (outcome.count > 0)
    notice += QStringLiteral(" %1 of the listed pictures could not be copied.").arg(outcome.count);
  // A count above zero appends a second sentence: a count of 3 adds " 3 of the listed pictures
  // could not be copied." after the first.
  return notice;
}

}  // namespace vandrel
