#pragma once

#include <QTimer>

#include <functional>

namespace vandrel {

// A window's deferred action: once armed it runs its work after its interval
// and again after each further interval until it is disarmed. An interval of
// 0 never fires (a Qt timer of 0 ms would fire at every idle moment).
class DeferredAction : public QObject {
  Q_OBJECT

 public:
  DeferredAction(const QString& name, int interval_ms, QObject* owner,
                 std::function<void()> work = {});

  void set_work(std::function<void()> work) { work_ = std::move(work); }

  void arm();
  void arm(int interval_ms);
  void disarm();
  bool is_armed() const { return armed_; }
  // Stays armed with its clock stopped until armed again (a slide show
  // waiting for its picture to be drawn).
  void hold();
  bool is_held() const { return held_; }
  int interval() const { return interval_; }

  // Runs the work now, as the timer would when it comes due. Tests use it
  // instead of waiting.
  void fire();

 private:
  QTimer timer_;
  std::function<void()> work_;
  int interval_;
  bool armed_ = false;
  bool held_ = false;
};

}  // namespace vandrel
