/*
 * Wraps a timer that the object owns: each timeout calls fire, which runs the work when one is
 * set. arm, disarm and hold set the two flags and start or stop the timer.
 */
#include "core/common/deferred_action.h"

namespace vandrel {

DeferredAction::DeferredAction(const QString& name, int interval_ms, QObject* owner,
                               std::function<void()> work)
    : QObject(owner), work_(std::move(work)), interval_(interval_ms) {
  setObjectName(name);
  connect(&timer_, &QTimer::timeout, this, &DeferredAction::fire);
}

void DeferredAction::arm() {
  armed_ = true;
  held_ = false;
  // An interval of 0 or less stops the timer, so the action stays armed but never fires by itself.
  if (interval_ > 0)
    timer_.start(interval_);
  else
    timer_.stop();
}

void DeferredAction::arm(int interval_ms) {
  interval_ = interval_ms;
  arm();
}

void DeferredAction::disarm() {
  armed_ = false;
  held_ = false;
  timer_.stop();
}

void DeferredAction::hold() {
  if (!armed_) return;
  held_ = true;
  timer_.stop();
}

void DeferredAction::fire() {
  // Runs whether or not the action is armed or held.
  if (work_) work_();
}

}  // namespace vandrel
