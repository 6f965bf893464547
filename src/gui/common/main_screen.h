#pragma once

#include "core/display/navigation_step.h"

class QWidget;

namespace vandrel {

struct EntryOrder;
struct ListChange;

// What the commands need of the main window: putting an entry on screen,
// telling the person something, the busy pointer, the list view. Commands
// know the session and this, never the main window's controls.
class MainScreen {
 public:
  virtual ~MainScreen() = default;

  // Moves the session to `index` and shows it, step by step as `order` says.
  virtual void show_entry(int index, const EntryOrder& order) = 0;
  // Back, Forward, Refresh or the first entry, as the buttons do.
  virtual void show_current(Step step) = 0;
  // The current entry was deleted: its name becomes the marker, its text goes.
  virtual void show_deleted_entry() = 0;
  // The stretched picture takes the whole image screen before a search or
  // a pick moves to another entry.
  virtual void size_stretch_to_screen() = 0;
  // The current picture fitted again, and shown stretched unless at Actual Size.
  virtual void fit_current() = 0;
  // The notice window: opens it (or keeps it) with the message.
  virtual void show_notice(const QString& message) = 0;
  // The hourglass over the main window, or the arrow again.
  virtual void set_busy(bool busy) = 0;
  // A slide show minimises the main window and brings it back.
  virtual void set_minimized(bool minimized) = 0;
  // Shows what changed in the image list: the list view's new names, the
  // notice; and closes the list view when the list is erased.
  virtual void show_list_change(const ListChange& change) = 0;
  virtual void close_list_view() = 0;
  // The window the commands' dialogs belong to.
  virtual QWidget* window() = 0;
};

}  // namespace vandrel
