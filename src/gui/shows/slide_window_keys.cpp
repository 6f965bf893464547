/*
 * Routes the slide window's keys and Ctrl+wheel into its zoom, full-screen, stepping and pause
 * calls through one event filter. The filter is installed on the window and on each child widget
 * that exists at install time. Handled events are consumed; anything else returns false and goes
 * on to its widget.
 */
#include "gui/shows/slide_window_keys.h"

#include "gui/shows/slide_window.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <cmath>

namespace vandrel {

namespace {

class SlideWindowKeys : public QObject {
 public:
  // Parented to the window, so the filter is deleted with it.
  explicit SlideWindowKeys(SlideWindow& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel)
      return wheel(watched, static_cast<QWheelEvent*>(event));
    if (event->type() != QEvent::KeyPress) return false;
    return key(static_cast<QKeyEvent*>(event));
  }

 private:
  bool key(QKeyEvent* key) {
    // Escape exactly as before: only on its own.
    if (key->key() == Qt::Key_Escape) {
      if (key->modifiers() != Qt::NoModifier) return false;
      // Escape acts as a click on the picture, whatever that click then does.
      emit window_.picture_clicked();
      return true;
    }
    // "+" is a shifted key on many layouts and "=" its plain one; the
    // keypad's keys are the same keys.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shift and Keypad are masked off, so Shift+= and keypad 1 act as their plain keys; with Ctrl
    // or Alt held, every key passes through unhandled.
    if (mods != Qt::NoModifier) return false;
    switch (key->key()) {
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        window_.zoom_in();
        return true;
      case Qt::Key_Minus:
        window_.zoom_out();
        return true;
      case Qt::Key_0:
        window_.fit_picture();
        return true;
      case Qt::Key_1:
        window_.actual_size();
        return true;
      case Qt::Key_F11:
        window_.toggle_full_screen();
        return true;
      case Qt::Key_Left:
      case Qt::Key_PageUp:
        emit window_.step_requested(false);
        return true;
      case Qt::Key_Right:
      case Qt::Key_PageDown:
        emit window_.step_requested(true);
        return true;
      case Qt::Key_Space:
        emit window_.pause_requested();
        return true;
      default:
        return false;
    }
  }

  bool wheel(QObject* watched, QWheelEvent* wheel) {
    // Without Ctrl, the wheel is left to the widget.
    if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
    // Each widget sees the event in its own coordinates.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const int notches = wheel->angleDelta().y();
    // A turn with no vertical part, such as a horizontal scroll, is consumed but zooms nothing.
    if (notches == 0) return true;
    const QPointF at = widget->mapTo(&window_, wheel->position());
    // angleDelta counts 120 per standard notch, so two notches back (-240) zoom by kStep to the
    // power -2.
    window_.zoom_at(std::pow(ZoomView::kStep, notches / 120.0), at);
    return true;
  }

  SlideWindow& window_;
};

}  // namespace

void add_slide_window_keys(SlideWindow& window) {
  auto* keys = new SlideWindowKeys(window);
  window.installEventFilter(keys);
  // Children created after this call get no filter, which is why it runs last in SlideWindow's
  // constructor.
  for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(keys);
}

}  // namespace vandrel
