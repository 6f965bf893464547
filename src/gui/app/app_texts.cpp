/*
 * Words the start-up notices for a directory or picture given from outside, and the error line
 * printed when the windows' program cannot be started.
 */
#include "gui/app/app_texts.h"

#include "core/options/picture_kinds.h"
#include "gui/common/reason_text.h"

namespace vandrel {

namespace {

// ".GIF, .JPG or .BMP", and the chosen kinds after them.
QString kinds_taken(const PictureKinds& chosen) {
  // The three fixed kinds lead, and chosen ones follow in chosen_endings order. For one chosen
  // "PNG" the text becomes ".GIF, .JPG, .BMP or .PNG". Only the last joint uses " or .", since i +
  // 1 equals the list size just there.
  QStringList endings{QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("BMP")};
  endings += chosen.chosen_endings();
  QString text = u'.' + endings.first();
  for (qsizetype i = 1; i < endings.size(); ++i)
    text += (i + 1 == endings.size() ? QStringLiteral(" or .") : QStringLiteral(", .")) + endings[i];
  return text;
}

}  // namespace

QString notice_text(const StartOutcome& outcome, const PictureKinds& chosen) {
  switch (outcome.kind) {
    // Opens gets no notice, so callers can test the text for emptiness.
    case StartKind::Opens: return QString();
    case StartKind::Missing:
      return QStringLiteral("%1 cannot be opened: there is no such directory or picture.")
          .arg(outcome.path);
    case StartKind::DirectoryUnreadable:
      return QStringLiteral("The directory %1 cannot be read.").arg(outcome.path);
    case StartKind::NotAPicture:
      return QStringLiteral("%1 is not a %2 picture.").arg(outcome.path, kinds_taken(chosen));
    case StartKind::UnchosenKind:
      return QStringLiteral("%1 is not a %2 picture. Pictures ending in .%3 are shown once chosen "
                            "in Options > Picture Kinds.")
          .arg(outcome.path, kinds_taken(chosen), name_ending(outcome.path));
    case StartKind::PictureUnreadable:
      return QStringLiteral("The picture %1 cannot be read.").arg(outcome.path);
  }
  // Reached only for a value outside the listed kinds.
  return QString();
}

QString windows_not_started_text(const QString& path, const QString& reason) {
  return QStringLiteral("cannot start %1: %2").arg(path, as_reason(reason));
}

}  // namespace vandrel
