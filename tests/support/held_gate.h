#pragma once

// A decode gate a test holds, so that reads wait on the test and the
// window's thread can be watched meanwhile: every read while it is closed,
// or only the reads of one file (a picture made slow). It counts the reads
// that come to it. Installed for the life of the object, and opened when
// that ends so no worker is left waiting. A held read gives up after ten
// seconds, so a program that waits for it on the test's own thread fails
// the test instead of hanging it.

#include "core/pictures/decode_gate.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vandrel::testing {

class HeldGate {
 public:
  // Which reads of a held file wait: all, or only those through the handle
  // a picture on screen holds open (its decodes, not its opening).
  enum class Reads { Any, ThroughHeldFile };

  explicit HeldGate(bool closed = true) : state_(std::make_shared<State>()) {
    state_->closed = closed;
    set_decode_gate([state = state_](const QString& path) { state->pass(path); });
  }
  ~HeldGate() {
    open();
    set_decode_gate({});
    // No read may still be held when the test goes on.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->waiting == 0; });
  }
  HeldGate(const HeldGate&) = delete;
  HeldGate& operator=(const HeldGate&) = delete;

  // From now on only the reads of the file named `name` (any case) wait.
  void hold(const QString& name, Reads reads = Reads::Any) {
    const std::lock_guard lock(state_->mutex);
    state_->name = name.toLower();
    state_->reads = reads;
    state_->closed = true;
  }
  // Lets every read through, those waiting and those to come.
  void open() {
    {
      const std::lock_guard lock(state_->mutex);
      state_->closed = false;
      state_->name.clear();
    }
    state_->changed.notify_all();
  }
  void close() {
    const std::lock_guard lock(state_->mutex);
    state_->closed = true;
  }
  // Reads that came to the gate, let through or not.
  int passed() const {
    const std::lock_guard lock(state_->mutex);
    return state_->passed;
  }
  // Reads held now.
  int waiting() const {
    const std::lock_guard lock(state_->mutex);
    return state_->waiting;
  }
  // Whether a read has been held at all.
  bool reached() const {
    const std::lock_guard lock(state_->mutex);
    return state_->held > 0;
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool closed = true;
    QString name;  // empty: every read
    Reads reads = Reads::Any;
    int passed = 0;
    int waiting = 0;
    int held = 0;

    void pass(const QString& path) {
      // A picture on screen is read through the name of its open file.
      const bool handle = path.startsWith(QStringLiteral("/proc/self/fd/"));
      const QString file =
          QFileInfo(handle ? QFileInfo(path).canonicalFilePath() : path).fileName().toLower();
      std::unique_lock lock(mutex);
      ++passed;
      const auto holds = [&] {
        return closed && (name.isEmpty() || (file == name && (reads == Reads::Any || handle)));
      };
      if (!holds()) return;
      ++waiting;
      ++held;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(10), [&] { return !holds(); });
      --waiting;
      changed.notify_all();
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace vandrel::testing
