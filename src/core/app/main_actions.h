#pragma once

class QObject;

namespace vandrel {

class DeferredAction;

// The main window's deferred actions, each a typed member named for what it
// does; each keeps its window name (Timer1 ...) as its objectName.
struct MainActions {
  DeferredAction* load_directory;      // Timer1
  DeferredAction* directory_slide;     // Timer2
  DeferredAction* refresh_after_show;  // Timer3
  DeferredAction* next_thumbnails;     // Timer4
  DeferredAction* view_pick;           // Timer5
  DeferredAction* list_slide;          // Timer6
  DeferredAction* read_list;           // Timer7
  DeferredAction* write_list;          // Timer8
  DeferredAction* previous_thumbnails; // Timer9
  DeferredAction* act_on_pick;         // Timer10
  DeferredAction* refresh;             // refresh_timer

  // Makes them all, unarmed and without work, as children of `owner`.
  static MainActions create(QObject* owner);
};

}  // namespace vandrel
