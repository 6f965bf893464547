#pragma once

#include <QString>

namespace vandrel {

class MainWindow;

// Opens a directory or picture handed to the program from outside (the
// command line, a drop on the window) as the open-a-directory dialog's OK
// does, without remembering it in setdir.dat. A picture's directory opens
// and the picture becomes the current entry once it has loaded. A path that
// cannot be opened is told in the notice window.
void open_from_outside(MainWindow& form, const QString& path);

}  // namespace vandrel
