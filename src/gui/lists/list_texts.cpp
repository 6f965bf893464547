/*
 * Turns the outcome kinds reported by the core's list operations into the notices shown to the
 * user. Done maps to an empty string, meaning there is nothing to tell. Both save failures word
 * the system error through as_reason; the two differ only in whether an older file of that name is
 * said to be unchanged.
 */
#include "gui/lists/list_texts.h"

#include "gui/common/reason_text.h"

namespace vandrel {

QString notice_text(const ListOutcome& outcome) {
  switch (outcome.kind) {
    case ListChangeKind::Done: return QString();
    case ListChangeKind::NeedsPicture: return QStringLiteral("You must Open a directory first");
    case ListChangeKind::Full:
      return QStringLiteral("Your List is full: it holds 1000 pictures, the most it can.");
    case ListChangeKind::LoadCut:
      return QStringLiteral("Only the first 1000 entries of the list file have been loaded: a "
                            "List holds no more.");
    case ListChangeKind::FileUnreadable:
      return QStringLiteral("The list file could not be read. Your List is unchanged.");
    case ListChangeKind::FileNoEntry:
      return QStringLiteral("The list file holds no complete entry. Your List is unchanged.");
    case ListChangeKind::FileCutShort:
      return QStringLiteral("The last entry of the list file is incomplete and has not been "
                            "loaded.");
  }
  // Reached only for a kind value that matches no enumerator; it says nothing.
  return QString();
}

QString notice_text(const ListSaveOutcome& outcome) {
  switch (outcome.kind) {
    case ListSaveKind::Saved: return QStringLiteral("List has been saved.");
    case ListSaveKind::Failed:
      return QStringLiteral("The List could not be saved: %1. An older file of that name is "
                            "unchanged.")
          .arg(as_reason(outcome.system_error));
    // NotCreated leaves out the sentence about an older file that Failed includes.
    case ListSaveKind::NotCreated:
      return QStringLiteral("The List could not be saved: %1.").arg(as_reason(outcome.system_error));
  }
  return QString();
}

QString list_erased_text() { return QStringLiteral("Your List has been erased."); }

}  // namespace vandrel
