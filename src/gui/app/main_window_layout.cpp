#include "gui/app/main_window.h"

#include "gui/display/display_texts.h"
#include "core/common/deferred_action.h"
#include "gui/display/picture_controls.h"
#include "core/display/screen_layout.h"

#include <QAction>

// The main window's two layouts: the places of its controls, the window's
// size and the Screen Size menu's ticks, chosen or restored at a load.

namespace vandrel {

void MainWindow::apply_places(Layout layout) {
  for (const ControlPlace& p : control_places(layout)) {
    QWidget* w = screen_->findChild<QWidget*>(QString::fromLatin1(p.name));
    if (!w) continue;
    const QRect g = w->geometry();
    w->setGeometry(p.left >= 0 ? p.left : g.left(), p.top >= 0 ? p.top : g.top(),
                   p.width >= 0 ? p.width : g.width(), p.height >= 0 ? p.height : g.height());
  }
  // The layout gives the whole window's size; the frame is the window
  // manager's, so take off what it adds where it is known.
  const QSize frame = frameGeometry().size() - geometry().size();
  setFixedSize(window_size(layout) - frame);
}

void MainWindow::show_layout_ticks(Layout layout) {
  const bool large = layout == Layout::L800;
  menu_.sixfour->setChecked(!large);
  menu_.eightsix->setChecked(large);
}

void MainWindow::choose_layout(Layout layout) {
  const QString size = layout == Layout::L800 ? kScreen800 : kScreen640;
  const WriteResult written = session_.settings_files().write_layout(size);
  if (!written) {
    // The menu's trigger has toggled the chosen item's tick: toggle it back,
    // so that the ticks keep showing the layout the window still has.
    QAction* chosen = layout == Layout::L800 ? menu_.eightsix : menu_.sixfour;
    chosen->setChecked(!chosen->isChecked());
    show_notice(layout_not_saved_text(written));
    return;
  }
  show_layout_ticks(layout);
  apply_places(layout);
  session_.settings().screen_size = size;
  session_.actions().refresh->arm();
}

void MainWindow::restore_layout() {
  Settings& settings = session_.settings();
  settings.screen_size = session_.settings_files().append_and_read_layout();
  if (restored_layout(settings.screen_size) == RestoredLayout::L800) {
    show_layout_ticks(Layout::L800);
    apply_places(Layout::L800);
    settings.screen_size = kScreen800;
  } else {
    // Any text but an 800 layout counts as 640x480.
    show_layout_ticks(Layout::L640);
    stretch_image_->resize(369, 425);
    settings.screen_size = kScreen640;
  }
}

}  // namespace vandrel
