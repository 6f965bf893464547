#include "core/app/main_actions.h"

#include "core/common/deferred_action.h"

namespace vandrel {

namespace {

// Each action's window name and its interval in milliseconds (the slide
// shows' steps take theirs from their dialogs when armed).
struct ActionEntry {
  DeferredAction* MainActions::*member;
  const char* name;
  int interval_ms;
};

constexpr ActionEntry kActions[] = {
    {&MainActions::load_directory, "Timer1", 1},
    {&MainActions::directory_slide, "Timer2", 5000},
    {&MainActions::refresh_after_show, "Timer3", 1000},
    {&MainActions::next_thumbnails, "Timer4", 1000},
    {&MainActions::view_pick, "Timer5", 1000},
    {&MainActions::list_slide, "Timer6", 0},
    {&MainActions::read_list, "Timer7", 1000},
    {&MainActions::write_list, "Timer8", 1000},
    {&MainActions::previous_thumbnails, "Timer9", 1000},
    {&MainActions::act_on_pick, "Timer10", 1000},
    {&MainActions::refresh, "refresh_timer", 1000},
};

}  // namespace

MainActions MainActions::create(QObject* owner) {
  MainActions actions{};
  for (const ActionEntry& e : kActions)
    actions.*e.member = new DeferredAction(QString::fromLatin1(e.name), e.interval_ms, owner);
  return actions;
}

}  // namespace vandrel
