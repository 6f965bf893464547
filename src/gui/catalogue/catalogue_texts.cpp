#include "gui/catalogue/catalogue_texts.h"

#include "core/catalogue/directory_loader.h"

namespace vandrel {

QString notice_text(const SaveOutcome& outcome) {
  switch (outcome.kind) {
    case SaveKind::Saved: {
      const QString saved = QStringLiteral("Your Information has been saved.");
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
      return QStringLiteral("Your Information could not be saved: %1. DIR.GIL is unchanged.")
          .arg(outcome.system_error);
  }
  return QString();
}

QString notice_text(const SaveOutcome& saved, const SidecarSaveOutcome& sidecars) {
  const QString text = notice_text(saved);
  switch (sidecars.kind) {
    case SidecarSaveKind::Written: return text;
    case SidecarSaveKind::NotWritten:
      if (sidecars.count == 1)
        return text + QStringLiteral(" 1 description could not be written for other programs "
                                     "(%1: %2).")
                          .arg(sidecars.path, sidecars.system_error);
      return text + QStringLiteral(" %1 descriptions could not be written for other programs "
                                   "(the first, %2: %3).")
                        .arg(QString::number(sidecars.count), sidecars.path, sidecars.system_error);
  }
  return text;
}

QString notice_text(const DeleteOutcome& outcome) {
  switch (outcome.kind) {
    case DeleteKind::Deleted: return QStringLiteral("This file has been deleted.");
    case DeleteKind::NeedsDirectory: return QStringLiteral("You must open a directory first.");
    case DeleteKind::AlreadyDeleted: return QStringLiteral("This file has already been deleted.");
    case DeleteKind::Failed:
      return QStringLiteral("This file could not be deleted: %1.").arg(outcome.system_error);
    case DeleteKind::NotTrashed:
      return QStringLiteral("This file could not be deleted: it could not be moved to the trash (%1).")
          .arg(outcome.system_error);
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
      return QStringLiteral("Your image could not be copied to %1: %2")
          .arg(outcome.path, outcome.system_error);
    case CopyKind::NotTrashed:
      return QStringLiteral("Your image could not be copied to %1: the file of that name there "
                            "could not be moved to the trash (%2)")
          .arg(outcome.path, outcome.system_error);
    case CopyKind::NotPlaced:
      return QStringLiteral("Your image could not be copied to %1: %2; the file of that name "
                            "that was there is in the trash")
          .arg(outcome.path, outcome.system_error);
    case CopyKind::SidecarNotCopied:
      return QStringLiteral("Your image has been copied to %1, but the file with its description "
                            "for other programs could not go along: %2")
          .arg(outcome.path, outcome.system_error);
    case CopyKind::SidecarIsLink:
      return QStringLiteral("Your image has been copied to %1; the file with its description "
                            "for other programs is a link and was left behind.")
          .arg(outcome.path);
  }
  return QString();
}

QString search_not_found_text() { return QStringLiteral("The search criteria was not found."); }

QString load_notice_text(const DirectoryLoad& load, const QString& dir_text) {
  if (!load.listed) return QStringLiteral("The directory %1 cannot be read.").arg(dir_text);
  if (!load.descriptions_read)
    return QStringLiteral("DIR.GIL cannot be read: its descriptions are not shown, and Save will "
                          "not replace it.");
  if (load.passed_over > 0)
    return QStringLiteral("Only the first 1000 images are shown; %1 more are in this directory.")
        .arg(load.passed_over);
  if (!load.load_block)
    return QStringLiteral("DIR.GIL cannot be written here: descriptions cannot be saved in this "
                          "directory.");
  if (!load.hidden_by_case.isEmpty()) {
    // The first few are named, as they stand on disk.
    constexpr int kNamed = 3;
    QString named = load.hidden_by_case.mid(0, kNamed).join(QStringLiteral(", "));
    if (load.hidden_by_case.size() > kNamed)
      named += QStringLiteral(" and %1 more").arg(load.hidden_by_case.size() - kNamed);
    return QStringLiteral("Not shown, as another picture's name differs only in case: %1.")
        .arg(named);
  }
  return QString();
}

QString choosable_kinds_text(const QStringList& endings, const QString& dir_text) {
  QString kinds = endings.value(0);
  for (qsizetype i = 1; i < endings.size(); ++i)
    kinds += (i + 1 == endings.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + endings[i];
  return QStringLiteral("%1 holds no picture of the kinds shown, but holds %2 pictures. To see "
                        "them, choose their kinds in Options > Picture Kinds…")
      .arg(dir_text, kinds);
}

}  // namespace vandrel
