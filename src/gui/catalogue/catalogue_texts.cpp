/*
 * Turns outcomes from the catalogue's core operations and directory loads into the sentences shown
 * in notices. Each notice_text overload switches on its outcome kind. System errors are worded
 * through as_reason, and paths or counts are filled into %-placeholders. Lists of names are joined
 * in plain English by joined. Each switch that ends with a return after it yields an empty string
 * for a kind outside its cases.
 */
#include "gui/catalogue/catalogue_texts.h"

#include "core/catalogue/directory_loader.h"
#include "gui/common/reason_text.h"

namespace vandrel {

namespace {

// "a", "a and b", "a, b and c".
QString joined(const QStringList& items) {
  // value(0) gives an empty string for an empty list, so no items yield "".
  QString text = items.value(0);
  for (qsizetype i = 1; i < items.size(); ++i)
    text += (i + 1 == items.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + items[i];
  return text;
}

}  // namespace

QString notice_text(const SaveOutcome& outcome) {
  switch (outcome.kind) {
    case SaveKind::Saved: {
      const QString saved = QStringLiteral("Your Information has been saved.");
      // count is the number of descriptions changed elsewhere that this save overwrote; zero adds
      // nothing.
      if (outcome.count == 0) return saved;
      if (outcome.count == 1)
        return saved + QStringLiteral(" 1 description had been changed elsewhere since this "
                                      "directory was opened; yours replaced it.");
      return saved + QStringLiteral(" %1 descriptions had been changed elsewhere since this "
                                    "directory was opened; yours replaced them.")
                         .arg(outcome.count);
    }
    case SaveKind::NeedsDirectory: return QStringLiteral("You must view a directory first.");
    case SaveKind::Failed:
      // Failed means the old DIR.GIL is still in place; NotCreated gives only the reason.
      return QStringLiteral("Your Information could not be saved: %1. DIR.GIL is unchanged.")
          .arg(as_reason(outcome.system_error));
    case SaveKind::NotCreated:
      return QStringLiteral("Your Information could not be saved: %1.")
          .arg(as_reason(outcome.system_error));
  }
  return QString();
}

QString notice_text(const SaveOutcome& saved, const SidecarSaveOutcome& sidecars) {
  // The sidecar sentence is appended to the save sentence, so one notice tells both.
  const QString text = notice_text(saved);
  switch (sidecars.kind) {
    case SidecarSaveKind::Written: return text;
    case SidecarSaveKind::NotWritten:
      // With one failure its path is named; with several only the first path is named, beside the
      // count.
      if (sidecars.count == 1)
        return text + QStringLiteral(" 1 description could not be written for other programs "
                                     "(%1: %2).")
                          .arg(sidecars.path, as_reason(sidecars.system_error));
      return text + QStringLiteral(" %1 descriptions could not be written for other programs "
                                   "(the first, %2: %3).")
                        .arg(QString::number(sidecars.count), sidecars.path,
                             as_reason(sidecars.system_error));
  }
  return text;
}

QString notice_text(const DeleteOutcome& outcome) {
  switch (outcome.kind) {
    case DeleteKind::Deleted: return QStringLiteral("This file has been deleted.");
    case DeleteKind::NeedsDirectory: return QStringLiteral("You must open a directory first.");
    case DeleteKind::AlreadyDeleted: return QStringLiteral("This file has already been deleted.");
    case DeleteKind::Failed:
      return QStringLiteral("This file could not be deleted: %1.")
          .arg(as_reason(outcome.system_error));
    case DeleteKind::NotTrashed:
      return QStringLiteral("This file could not be deleted: it could not be moved to the trash (%1).")
          .arg(as_reason(outcome.system_error));
  }
  return QString();
}

QString notice_text(const CopyOutcome& outcome) {
  switch (outcome.kind) {
    // The directory as the dialog gave it, without an added "/".
    case CopyKind::Copied: return QStringLiteral("You image has been copied to ") + outcome.path + u'.';
    case CopyKind::NeedsPicture: return QStringLiteral("You must Open a directory first");
    case CopyKind::AlreadyThere:
      return QStringLiteral("This image is already in %1: nothing was copied.").arg(outcome.path);
    case CopyKind::Failed:
      return QStringLiteral("Your image could not be copied to %1: %2.")
          .arg(outcome.path, as_reason(outcome.system_error));
    case CopyKind::NotTrashed:
      return QStringLiteral("Your image could not be copied to %1: the file of that name there "
                            "could not be moved to the trash (%2).")
          .arg(outcome.path, as_reason(outcome.system_error));
    case CopyKind::NotPlaced:
      return QStringLiteral("Your image could not be copied to %1: %2; the file of that name "
                            "that was there is in the trash.")
          .arg(outcome.path, as_reason(outcome.system_error));
    case CopyKind::SidecarNotCopied:
      return QStringLiteral("Your image has been copied to %1, but the file with its description "
                            "for other programs could not go along: %2.")
          .arg(outcome.path, as_reason(outcome.system_error));
    case CopyKind::SidecarIsLink:
      return QStringLiteral("Your image has been copied to %1; the file with its description "
                            "for other programs is a link and was left behind.")
          .arg(outcome.path);
  }
  return QString();
}

QString search_not_found_text() { return QStringLiteral("The search criteria was not found."); }

QString load_notice_text(const DirectoryLoad& load, const QString& dir) {
  // An unreadable directory gets only this sentence; the other checks are skipped.
  if (!load.listed) return QStringLiteral("The directory %1 cannot be read.").arg(dir);
  // Each that applies, in turn: one would hide the others.
  QStringList told;
  // Every check below that applies adds its own sentence.
  if (!load.descriptions_read)
    told << QStringLiteral("DIR.GIL cannot be read: its descriptions are not shown, and Save "
                           "will not replace it.");
  // passed_over counts the images beyond the first 1000 shown.
  if (load.passed_over > 0)
    told << QStringLiteral("Only the first 1000 images are shown; %1 more are in this directory.")
                .arg(load.passed_over);
  // A false load_block means DIR.GIL cannot be written in this directory.
  if (!load.load_block)
    told << QStringLiteral("DIR.GIL cannot be written here: descriptions cannot be saved in this "
                           "directory.");
  if (!load.hidden_by_case.isEmpty()) {
    // The first few are named, as they stand on disk.
    constexpr int kNamed = 3;
    const qsizetype hidden = load.hidden_by_case.size();
    QStringList named = load.hidden_by_case.mid(0, kNamed);
    // With five hidden names the list becomes the first three plus "2 more", joined as "a, b, c
    // and 2 more".
    if (hidden > kNamed) named << QStringLiteral("%1 more").arg(hidden - kNamed);
    // The singular form is used only for exactly one name; two names read "a and b are not shown".
    told << (hidden == 1 ? QStringLiteral("%1 is not shown, as its name differs only in case "
                                          "from a picture shown.")
                         : QStringLiteral("%1 are not shown, as their names differ only in case "
                                          "from pictures shown."))
                .arg(joined(named));
  }
  // Each sentence goes on its own line of the notice.
  return told.join(u'\n');
}

QString choosable_kinds_text(const DirectoryLoad& load, const QString& dir) {
  // choosable_count counts pictures present whose kinds are not shown.
  const int n = load.choosable_count;
  // With n = 2 and kinds ["PNG","TIFF"] this reads "2 PNG and TIFF pictures".
  const QString pictures = QStringLiteral("%1 %2 %3").arg(
      QString::number(n), joined(load.choosable_kinds),
      n == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"));
  const QString held =
      load.names.isEmpty()
          ? QStringLiteral("%1 holds no picture of the kinds shown, but holds %2.").arg(dir, pictures)
          : QStringLiteral("%1 also holds %2 of %3 not shown.")
                .arg(dir, pictures,
                     load.choosable_kinds.size() == 1 ? QStringLiteral("a kind")
                                                      : QStringLiteral("kinds"));
  // The advice uses "it" for a single picture; for several, "kind" or "kinds" follows the number
  // of kinds.
  return held + (n == 1 ? QStringLiteral(" To see it, choose its kind in Options > Picture Kinds.")
                        : load.choosable_kinds.size() == 1
                              ? QStringLiteral(" To see them, choose their kind in Options > "
                                               "Picture Kinds.")
                              : QStringLiteral(" To see them, choose their kinds in Options > "
                                               "Picture Kinds."));
}

}  // namespace vandrel
