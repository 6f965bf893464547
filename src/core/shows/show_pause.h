#pragma once

namespace vandrel {

class DeferredAction;

// A slide show held still by the person: its step action is disarmed and
// remembered, and armed again at its own interval on resuming, so the next
// slide comes a whole interval after the show goes on.
class ShowPause {
 public:
  bool paused() const { return held_ != nullptr; }
  // The step action of the paused show; nullptr when none is paused.
  DeferredAction* held() const { return held_; }
  // Pauses the show stepped by `step` (an armed action).
  void pause(DeferredAction* step);
  // Arms the held action again; nothing when no show is paused.
  void resume();
  // The show ended while paused: nothing is held any longer.
  void clear() { held_ = nullptr; }

 private:
  DeferredAction* held_ = nullptr;
};

}  // namespace vandrel
