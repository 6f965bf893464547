#include "gui/app/app_texts.h"

#include "core/options/picture_kinds.h"

namespace vandrel {

QString notice_text(const StartOutcome& outcome) {
  switch (outcome.kind) {
    case StartKind::Opens: return QString();
    case StartKind::Missing:
      return QStringLiteral("%1 cannot be opened: there is no such directory or picture.")
          .arg(outcome.path);
    case StartKind::DirectoryUnreadable:
      return QStringLiteral("The directory %1 cannot be read.").arg(outcome.path);
    case StartKind::NotAPicture:
      return QStringLiteral("%1 is not a .GIF, .JPG or .BMP picture.").arg(outcome.path);
    case StartKind::UnchosenKind:
      return QStringLiteral("%1 is not a .GIF, .JPG or .BMP picture. Pictures ending in .%2 are "
                            "shown once chosen in Options > Picture Kinds…")
          .arg(outcome.path, name_ending(outcome.path));
    case StartKind::PictureUnreadable:
      return QStringLiteral("The picture %1 cannot be read.").arg(outcome.path);
  }
  return QString();
}

}  // namespace vandrel
