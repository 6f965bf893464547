/*
 * Share waits in its constructor until its bytes fit beside those already held, and gives them
 * back when destroyed.
 */
#include "core/thumbnails/decode_budget.h"

namespace vandrel {

DecodeBudget::Share::Share(DecodeBudget& budget, qint64 bytes) : budget_(budget), bytes_(bytes) {
  std::unique_lock lock(budget_.mutex_);
  budget_.freed_.wait(lock, [&] {
    return budget_.held_ == 0 || budget_.held_ + bytes_ <= budget_.bytes_;
  });
  budget_.held_ += bytes_;
}

DecodeBudget::Share::~Share() {
  {
    const std::lock_guard lock(budget_.mutex_);
    budget_.held_ -= bytes_;
  }
  // All waiters wake, since each needs a different amount freed.
  budget_.freed_.notify_all();
}

}  // namespace vandrel
