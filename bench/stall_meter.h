#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace vandrel::bench {

// How long the window's thread goes without answering: a timer every 10 ms
// on that thread, and the longest time between two of its ticks (or from
// the last tick to stop()). A gap is a time the window could not answer.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void start() {
    longest_ = 0;
    last_ = 0;
    clock_.start();
    timer_.start();
  }
  // The longest gap since start().
  qint64 stop() {
    tick();
    timer_.stop();
    return longest_;
  }

 private:
  void tick() {
    const qint64 now = clock_.elapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

}  // namespace vandrel::bench
