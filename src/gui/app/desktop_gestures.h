#pragma once

class QWidget;

namespace vandrel {

class MainWindow;

// What hands expect of a desktop program, added beside the designed keys
// and clicks, which keep their meaning:
// - main window: the mouse wheel over the picture steps Forward (down) and
//   Back (up); PgDn and PgUp do the same unless the focus is in the
//   description box; a directory or picture dropped on the window opens as
//   on the command line.
void add_desktop_gestures(MainWindow& form, const QWidget* picture_box,
                          const QWidget* stretch_image, const QWidget* description_box);

}  // namespace vandrel
