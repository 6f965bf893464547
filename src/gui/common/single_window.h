#pragma once

#include <QString>
#include <QWidget>

namespace vandrel {

// Shows a window in front of the others, with the input focus.
inline void bring_forward(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// One window of a kind: `owner`'s open window of that name is brought
// forward; only when none is open is `make` called for a new one. A window
// closed a moment ago may still await its deletion: it no longer counts.
template <typename W, typename Make>
W* show_single(QWidget* owner, const QString& name, Make make) {
  W* window = nullptr;
  for (W* w : owner->findChildren<W*>(name, Qt::FindDirectChildrenOnly))
    if (w->isVisible()) window = w;
  if (!window) window = make();
  bring_forward(window);
  return window;
}

}  // namespace vandrel
