#pragma once

#include <QString>

namespace vandrel {

class MainWindow;

// Opens a directory or picture handed to the program from outside (the
// command line, a drop on the window) as the open-a-directory dialog's OK
// does, without remembering it in setdir.dat. A picture's directory opens
// and the picture becomes the current entry once it has loaded. A path that
// cannot be opened is told in the notice window. True when a load is on
// its way.
bool open_from_outside(MainWindow& form, const QString& path);

// The path given on the command line, opened as above. The saved screen
// layout applies whatever the path: where nothing loads, at once.
void open_at_start(MainWindow& form, const QString& path);

}  // namespace vandrel
