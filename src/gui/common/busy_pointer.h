#pragma once

class QWidget;

namespace vandrel {

// The hourglass over a window while a command works, and the arrow again.
void show_busy(QWidget* window);
void show_arrow(QWidget* window);

}  // namespace vandrel
