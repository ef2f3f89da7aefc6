/*
 * Keeps events in a map ordered by time and then by order of scheduling, and runs them one at a
 * time through runOneDueBy(), which also moves the clock. The waits differ in how far they let it
 * go.
 */
#include "fakes/simulated_pump.h"

#include <algorithm>
#include <string>

namespace zelvox::fakes {

void SimulatedPump::at(std::int64_t atMs, std::function<void()> fn) {
  queue_.emplace(Key{std::max(atMs, now_), seq_++}, std::move(fn));
}

void SimulatedPump::setTickHandler(std::function<void()> handler) {
  tick_ = std::move(handler);
  if (!tickScheduled_) {
    tickScheduled_ = true;
    scheduleTick();
  }
}

void SimulatedPump::scheduleTick() {
  // The next tick is queued before this one runs, so a wait inside the tick
  // handler still sees ticks.
  at((now_ / 100 + 1) * 100, [this] {
    scheduleTick();
    ++ticks_;
    if (tick_) {
      tick_();
    }
  });
}

void SimulatedPump::checkLimit() const {
  if (now_ > limit_) {
    throw SimulatedTimeout("simulated time limit passed at " + std::to_string(now_) + " ms");
  }
}

bool SimulatedPump::runOneDueBy(std::int64_t t) {
  if (queue_.empty() || queue_.begin()->first.first > t) {
    return false;
  }
  // Taken out of the queue before it runs, so a wait nested in the event cannot run it again.
  auto node = queue_.extract(queue_.begin());
  now_ = std::max(now_, node.key().first);
  checkLimit();
  node.mapped()();
  return true;
}

void SimulatedPump::serviceEvents() {
  const std::int64_t t = now_;
  while (runOneDueBy(t)) {
  }
}

void SimulatedPump::waitForEvents() {
  ++wakeups_;
  if (queue_.empty()) {
    now_ += 100;
    checkLimit();
    return;
  }
  runOneDueBy(queue_.begin()->first.first);
}

void SimulatedPump::pause(int ms) {
  const std::int64_t end = now_ + ms;
  while (runOneDueBy(end)) {
  }
  // An event may itself pause past end: a pause of 50 from 100 stays at 220 if an event at 120
  // pauses for 100.
  now_ = std::max(now_, end);
  checkLimit();
}

void SimulatedPump::runFor(std::int64_t ms) {
  pause(static_cast<int>(ms));
}

bool SimulatedPump::runUntil(const std::function<bool()>& pred, std::int64_t maxMs) {
  const std::int64_t end = now_ + maxMs;
  while (!pred()) {
    if (!runOneDueBy(end)) {
      return pred();
    }
  }
  return true;
}

}  // namespace zelvox::fakes
