#pragma once

#include "core/pictures/decode_gate.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vandrel::testing {

// Makes one picture slow: every read of a file whose path ends with `tail`
// (any case) waits at the decode gate until release(), as a picture that
// takes long to decode would. The wait gives up after a while, so a
// program that waits for the picture on the test's own thread fails the
// test instead of hanging it.
class HeldDecode {
 public:
  explicit HeldDecode(const QString& tail) : state_(std::make_shared<State>()) {
    set_decode_gate([state = state_, tail](const QString& path) {
      if (!path.endsWith(tail, Qt::CaseInsensitive)) return;
      std::unique_lock lock(state->mutex);
      state->reached = true;
      state->changed.notify_all();
      state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state->released; });
    });
  }
  ~HeldDecode() {
    release();
    set_decode_gate({});
  }
  HeldDecode(const HeldDecode&) = delete;
  HeldDecode& operator=(const HeldDecode&) = delete;

  // Whether a read of the file has come to the gate.
  bool reached() const {
    const std::lock_guard lock(state_->mutex);
    return state_->reached;
  }
  void release() {
    const std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace vandrel::testing
