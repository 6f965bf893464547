/*
 * Pausing disarms an armed step action and keeps it; resuming arms it again and forgets it.
 */
#include "core/shows/show_pause.h"

#include "core/common/deferred_action.h"

namespace vandrel {

void ShowPause::pause(DeferredAction* step) {
  if (!step || !step->is_armed()) return;
  step->disarm();
  held_ = step;
}

void ShowPause::resume() {
  if (!held_) return;
  held_->arm();
  held_ = nullptr;
}

}  // namespace vandrel
