#include "gui/shows/slide_window_keys.h"

#include "gui/shows/slide_window.h"

#include <QKeyEvent>

namespace vandrel {

namespace {

class SlideWindowKeys : public QObject {
 public:
  explicit SlideWindowKeys(SlideWindow& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    emit window_.picture_clicked();
    return true;
  }

 private:
  SlideWindow& window_;
};

}  // namespace

void add_slide_window_keys(SlideWindow& window) {
  auto* keys = new SlideWindowKeys(window);
  window.installEventFilter(keys);
  for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(keys);
}

}  // namespace vandrel
