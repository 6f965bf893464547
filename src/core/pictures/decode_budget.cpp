/*
 * Keeps one process-wide byte count under a mutex. Each share waits in its constructor until its
 * bytes fit under kDecodeBudgetBytes, or until nothing is in use.
 */
#include "core/pictures/decode_budget.h"

#include <condition_variable>
#include <mutex>

namespace vandrel {

namespace {

struct Budget {
  std::mutex mutex;
  std::condition_variable freed;
  qint64 in_use = 0;
};

Budget& budget() {
  static Budget b;
  return b;
}

}  // namespace

DecodeBudgetShare::DecodeBudgetShare(qint64 bytes) : bytes_(bytes) {
  Budget& b = budget();
  std::unique_lock lock(b.mutex);
  b.freed.wait(lock, [&] { return b.in_use == 0 || b.in_use + bytes_ <= kDecodeBudgetBytes; });
  b.in_use += bytes_;
}

DecodeBudgetShare::~DecodeBudgetShare() {
  Budget& b = budget();
  {
    std::lock_guard lock(b.mutex);
    b.in_use -= bytes_;
  }
  // Every waiter is woken, because the freed bytes may let several smaller shares fit.
  b.freed.notify_all();
}

}  // namespace vandrel
