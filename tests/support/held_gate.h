#pragma once

// A decode gate a test holds closed, so that every decode waits on the test
// and the window's thread can be watched while it does; it counts the
// decodes that pass. Installed for the life of the object, opened when it
// ends so no worker is left waiting.

#include "core/pictures/decode_gate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vandrel::testing {

class HeldGate {
 public:
  explicit HeldGate(bool closed = true) : closed_(closed) {
    set_decode_gate([this](const QString&) {
      ++passed_;
      std::unique_lock lock(mutex_);
      ++waiting_;
      opened_.wait(lock, [this] { return !closed_; });
      --waiting_;
      opened_.notify_all();
    });
  }
  ~HeldGate() {
    open();
    set_decode_gate({});
    // No decode may still be inside this object when it goes.
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return waiting_ == 0; });
  }
  HeldGate(const HeldGate&) = delete;
  HeldGate& operator=(const HeldGate&) = delete;

  void open() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = false;
    }
    opened_.notify_all();
  }
  void close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Decodes that came to the gate, let through or not.
  int passed() const { return passed_; }
  int waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_;
  int waiting_ = 0;
  std::atomic<int> passed_ = 0;
};

}  // namespace vandrel::testing
