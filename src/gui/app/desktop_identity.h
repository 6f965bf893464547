#pragma once

#include <QIcon>
#include <QString>

namespace vandrel {

// The desktop entry's name (share/applications/<id>.desktop) and the icon's
// name in the icon theme.
inline const QString kDesktopId = QStringLiteral("io.github.vandrel.Vandrel");

// The program's icon, in every size drawn for it.
QIcon program_icon();

// The application's name and version, the desktop entry it belongs to (so
// that the desktop's task bar matches its windows to the launcher), and the
// icon every window shows.
void set_desktop_identity();

}  // namespace vandrel
