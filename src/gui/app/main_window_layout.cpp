#include "gui/app/main_window.h"

#include "gui/display/display_texts.h"
#include "core/common/deferred_action.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "core/display/screen_layout.h"

#include <QAction>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

// The main window's layouts: the places of its controls, the window's size
// and frame and the Screen Size menu's ticks, chosen or restored at a load.
// Beside the two designed layouts, Fill the Screen lets the window take any
// size: the controls hold to its right and top edges, the image screen
// takes the rest.

namespace vandrel {

namespace {

void set_place(QWidget* screen, const ControlPlace& p) {
  QWidget* w = screen->findChild<QWidget*>(QString::fromLatin1(p.name));
  if (!w) return;
  const QRect g = w->geometry();
  w->setGeometry(p.left >= 0 ? p.left : g.left(), p.top >= 0 ? p.top : g.top(),
                 p.width >= 0 ? p.width : g.width(), p.height >= 0 ? p.height : g.height());
}

}  // namespace

QSize MainWindow::frame_size() const {
  // The frame is the window manager's: known once the window is shown.
  return frameGeometry().size() - geometry().size();
}

void MainWindow::set_sizable(bool sizable) {
  if (!sizable && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
  const Qt::WindowFlags flags = windowFlags();
  const Qt::WindowFlags wanted = sizable ? flags | Qt::WindowMaximizeButtonHint
                                         : flags & ~Qt::WindowMaximizeButtonHint;
  if (wanted == flags) return;
  // New flags take a window off the screen; it comes back at once.
  const bool shown = isVisible();
  setWindowFlags(wanted);
  if (shown) show();
}

void MainWindow::apply_places(Layout layout) {
  if (layout == Layout::Fill) {
    enter_fill(true);
    return;
  }
  resize_timer_->disarm();
  set_sizable(false);
  for (const ControlPlace& p : control_places(layout)) set_place(screen_, p);
  display_->set_image_screen(QSize());
  // The layout gives the whole window's size; the frame is the window
  // manager's, so take off what it adds where it is known.
  setFixedSize(window_size(layout) - frame_size());
}

void MainWindow::enter_fill(bool from_another_layout) {
  const FillScreenChoice& kept = session_.settings().fill_screen;
  set_sizable(true);
  // Never smaller than the 800x600 layout: its controls need that height,
  // and the image screen is then never smaller than that layout's.
  setMinimumSize(window_size(Layout::Fill) - frame_size());
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (from_another_layout) {
    QSize size = kept.size;
    if (QScreen* s = screen()) {
      // A size kept on a larger screen than this one is cut to this one.
      const QSize room = s->availableGeometry().size() - frame_size();
      size = size.isValid() ? size.boundedTo(room) : room;
    }
    if (size.isValid()) resize(size.expandedTo(minimumSize()));
    if (kept.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  }
  place_for_fill();
  // The size this layout gives is no resize to keep; one the person made
  // a moment ago still is.
  if (from_another_layout) resize_timer_->disarm();
}

void MainWindow::place_for_fill() {
  const QSize client = screen_->size();
  const int wide_client_width = window_size(Layout::Fill).width() - frame_size().width();
  for (const ControlPlace& p : fill_places(client, wide_client_width)) set_place(screen_, p);
  display_->set_image_screen(fill_image_screen(client, wide_client_width).size());
}

void MainWindow::keep_fill_size() {
  resize_timer_->disarm();
  FillScreenChoice& kept = session_.settings().fill_screen;
  // A minimised window (a slide show's) keeps its size and its screen.
  if (!kept.chosen || isMinimized()) return;
  display_->fit_to_new_screen();
  const bool maximised = windowState() & Qt::WindowMaximized;
  // A maximised window keeps the size it goes back to.
  const QSize size = maximised && normalGeometry().isValid() ? normalGeometry().size() : this->size();
  FillScreenChoice now = kept;
  now.size = size.boundedTo(QSize(FillScreenChoice::kLargestSide, FillScreenChoice::kLargestSide));
  now.maximised = maximised;
  if (now == kept) return;
  // The size is a convenience: one that cannot be written is not worth a
  // notice after every drag, and the choice itself stays in the file.
  if (write_fill_screen(session_.settings_files(), now)) kept = now;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!session_.settings().fill_screen.chosen) return;
  // The controls follow at once; the picture and layout.dat once the
  // resizing has settled.
  place_for_fill();
  resize_timer_->arm();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && session_.settings().fill_screen.chosen)
    resize_timer_->arm();
}

void MainWindow::show_layout_ticks(Layout layout) {
  menu_.sixfour->setChecked(layout == Layout::L640 || layout == Layout::Designed);
  menu_.eightsix->setChecked(layout == Layout::L800);
  menu_.fill_screen->setChecked(layout == Layout::Fill);
}

WriteResult MainWindow::write_layout_files(Layout layout) {
  const SettingsFiles& files = session_.settings_files();
  // setscrn.dat keeps a designed layout for every reader of it; layout.dat
  // says whether Fill the Screen stands above it. layout.dat is written
  // first and put back when setscrn.dat fails, so a failure changes neither.
  const FillScreenChoice before = read_fill_screen(files);
  FillScreenChoice after = before;
  after.chosen = layout == Layout::Fill;
  // Never made for a person who has not chosen the layout.
  const bool touch_fill = after.chosen || before.chosen;
  if (touch_fill) {
    if (const WriteResult written = write_fill_screen(files, after); !written) return written;
  }
  const WriteResult written = files.write_layout(layout == Layout::L640 ? kScreen640 : kScreen800);
  if (!written) {
    if (touch_fill) write_fill_screen(files, before);
    return written;
  }
  session_.settings().fill_screen = after;
  return written;
}

void MainWindow::choose_layout(Layout layout) {
  const bool was_filling = session_.settings().fill_screen.chosen;
  const WriteResult written = write_layout_files(layout);
  if (!written) {
    // The menu's trigger has toggled the chosen item's tick: toggle it back,
    // so that the ticks keep showing the layout the window still has.
    QAction* chosen = layout == Layout::L800   ? menu_.eightsix
                      : layout == Layout::Fill ? menu_.fill_screen
                                               : menu_.sixfour;
    chosen->setChecked(!chosen->isChecked());
    show_notice(layout_not_saved_text(written));
    return;
  }
  show_layout_ticks(layout);
  if (layout == Layout::Fill)
    enter_fill(!was_filling);
  else
    apply_places(layout);
  session_.settings().screen_size = layout == Layout::L640 ? kScreen640 : kScreen800;
  session_.actions().refresh->arm();
}

void MainWindow::restore_layout() {
  Settings& settings = session_.settings();
  settings.screen_size = session_.settings_files().append_and_read_layout();
  const bool was_filling = settings.fill_screen.chosen;
  settings.fill_screen = read_fill_screen(session_.settings_files());
  if (settings.fill_screen.chosen) {
    // Fill the Screen is applied as the 800x600 layout is; a window already
    // in it keeps the size the person gave it.
    show_layout_ticks(Layout::Fill);
    enter_fill(!was_filling);
    settings.screen_size = kScreen800;
  } else if (restored_layout(settings.screen_size) == RestoredLayout::L800) {
    show_layout_ticks(Layout::L800);
    apply_places(Layout::L800);
    settings.screen_size = kScreen800;
  } else {
    // Any text but an 800 layout counts as 640x480.
    if (was_filling) apply_places(Layout::L640);
    show_layout_ticks(Layout::L640);
    stretch_image_->resize(369, 425);
    settings.screen_size = kScreen640;
  }
}

}  // namespace vandrel
