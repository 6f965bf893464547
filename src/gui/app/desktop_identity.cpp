/*
 * Gives the application its name, desktop entry id and window icon from bundled PNGs in seven
 * sizes.
 */
#include "gui/app/desktop_identity.h"

#include <QApplication>

namespace vandrel {

QIcon program_icon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/vandrel-%1.png").arg(size), QSize(size, size));
  return icon;
}

void set_desktop_identity() {
  QApplication::setApplicationName(QStringLiteral("Vandrel"));
  QGuiApplication::setDesktopFileName(kDesktopId);
  QApplication::setWindowIcon(program_icon());
}

}  // namespace vandrel
