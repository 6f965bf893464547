/*
 * Adds wheel, PgUp/PgDn and drag-and-drop handling to the main window through one event filter.
 * add_desktop_gestures installs that filter on the window and on each child widget existing at
 * that moment. MainWindowGestures routes wheel turns over the picture and the two paging keys to
 * MainWindow::show_current, and drops to open_from_outside. Returning true consumes an event;
 * false lets the widget handle it as designed.
 */
#include "gui/app/desktop_gestures.h"

#include "gui/app/main_window.h"
#include "gui/app/open_from_outside.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

namespace vandrel {

namespace {

// The local path a drag carries, or an empty string.
QString dropped_path(const QMimeData* data) {
  // Only the first URL counts; several dropped files open just the first.
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return QString();
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

class MainWindowGestures : public QObject {
 public:
  MainWindowGestures(MainWindow& form, const QWidget* picture_box, const QWidget* stretch_image,
                     const QWidget* description_box)
      : QObject(&form),
        form_(form),
        picture_box_(picture_box),
        stretch_image_(stretch_image),
        description_box_(description_box) {}

  // Events not matched here pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Wheel:
        return over_picture(watched) && wheel(static_cast<QWheelEvent*>(event));
      case QEvent::KeyPress:
        return page_key(watched, static_cast<QKeyEvent*>(event));
      case QEvent::DragEnter:
      case QEvent::DragMove:
        return accept_drag(static_cast<QDropEvent*>(event));
      case QEvent::Drop:
        return drop(static_cast<QDropEvent*>(event));
      default:
        return false;
    }
  }

 private:
  bool over_picture(QObject* watched) const {
    // Walks up from the watched widget, stopping at the form, so a child of the picture box or
    // stretched image counts too.
    for (QObject* o = watched; o && o != &form_; o = o->parent())
      if (o == picture_box_ || o == stretch_image_) return true;
    return false;
  }

  // As the Forward and Back buttons do.
  void step(bool forward) { form_.show_current(forward ? Step::Forward : Step::Back); }

  bool wheel(QWheelEvent* event) {
    // A notch of a wheel is 120; a touchpad sends smaller amounts that add up.
    wheel_sum_ += event->angleDelta().y();
    while (wheel_sum_ <= -120) {
      wheel_sum_ += 120;
      step(true);
    }
    while (wheel_sum_ >= 120) {
      wheel_sum_ -= 120;
      step(false);
    }
    // The event is consumed even when no full notch has built up yet.
    event->accept();
    return true;
  }

  bool page_key(QObject* watched, QKeyEvent* event) {
    // Any modifier other than the keypad flag leaves the key to the widget.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    if (event->key() != Qt::Key_PageDown && event->key() != Qt::Key_PageUp) return false;
    // Only in the window's controls: an open menu pages its own way.
    if (!form_.centralWidget()->isAncestorOf(qobject_cast<QWidget*>(watched))) return false;
    // The description box keeps its own paging through a long text.
    if (watched == description_box_) return false;
    step(event->key() == Qt::Key_PageDown);
    return true;
  }

  static bool take_as_copy(QDropEvent* event) {
    // Never accept a move: the file manager would then delete the original.
    if (event->possibleActions() & Qt::CopyAction) {
      event->setDropAction(Qt::CopyAction);
    } else if (event->possibleActions() & Qt::LinkAction) {
      event->setDropAction(Qt::LinkAction);
    } else {
      return false;
    }
    event->accept();
    return true;
  }

  static bool accept_drag(QDropEvent* event) {
    if (dropped_path(event->mimeData()).isEmpty()) return false;
    // A drag with a path but neither copy nor link allowed is ignored, yet still consumed.
    if (!take_as_copy(event)) event->ignore();
    return true;
  }

  bool drop(QDropEvent* event) {
    const QString path = dropped_path(event->mimeData());
    if (path.isEmpty()) return false;
    // Opens only when accepted as copy or link.
    if (take_as_copy(event)) open_from_outside(form_, path);
    return true;
  }

  MainWindow& form_;
  const QWidget* picture_box_;
  const QWidget* stretch_image_;
  const QWidget* description_box_;
  int wheel_sum_ = 0;
};

}  // namespace

void add_desktop_gestures(MainWindow& form, const QWidget* picture_box,
                          const QWidget* stretch_image, const QWidget* description_box) {
  auto* gestures = new MainWindowGestures(form, picture_box, stretch_image, description_box);
  // Without this the window would not receive the drag events the filter handles.
  form.setAcceptDrops(true);
  form.installEventFilter(gestures);
  // Widgets created after this call get no filter.
  for (QWidget* w : form.findChildren<QWidget*>()) w->installEventFilter(gestures);
}

}  // namespace vandrel
