#include "gui/common/busy_pointer.h"

#include <QWidget>

namespace vandrel {

void show_busy(QWidget* window) {
  if (!window) return;
  // The X11 platform pushes a cursor change to the display at once; nothing
  // here may run the event loop, since deferred actions must not run inside
  // the work that follows.
  window->setCursor(Qt::WaitCursor);
}

void show_arrow(QWidget* window) {
  if (window) window->unsetCursor();
}

}  // namespace vandrel
