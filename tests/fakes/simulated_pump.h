#pragma once

// SimulatedPump: an EventPump on a simulated clock, for link tests.
//
// Time only moves when the code under test waits: waitForEvents() runs the next
// due event, advancing the clock to it when nothing is due; pause(ms) runs
// every event due within the pause. The 100 ms tick is an event like any other,
// so ticks nest inside waits exactly as in the program, and a reply scheduled
// at t is seen at t, before a tick that falls at the same moment only if it
// was scheduled first.
//
// Use:
//   SimulatedPump pump;
//   pump.setTickHandler([&] { engine.OnlineTimerTimer(); });
//   pump.after(250, [&] { ... });         // something happens 250 ms from now
//   pump.runFor(30'000);                   // let 30 s of ticks pass at top level
//   pump.runUntil([&] { return done; }, 60'000);
// A run that passes the limit set with setLimitMs() throws SimulatedTimeout, so a
// wait that never ends fails the test instead of hanging it.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

#include "link/engine/event_pump.h"

namespace zelvox::fakes {

struct SimulatedTimeout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SimulatedPump final : public link::EventPump {
 public:
  void serviceEvents() override;
  void waitForEvents() override;
  void pause(int ms) override;
  void setTickHandler(std::function<void()> handler) override;
  void post(std::function<void()> fn) override { at(now_, std::move(fn)); }
  std::int64_t nowMs() const override { return now_; }

  // Schedules fn at the absolute time atMs (not before now) or ms from now.
  void at(std::int64_t atMs, std::function<void()> fn);
  void after(std::int64_t ms, std::function<void()> fn) { at(now_ + ms, std::move(fn)); }

  // Top-level driving: run events for ms, or until pred holds (false on limit).
  void runFor(std::int64_t ms);
  bool runUntil(const std::function<bool()>& pred, std::int64_t maxMs);

  std::int64_t ticks() const { return ticks_; }
  // Simulated time after which any wait throws SimulatedTimeout (default 24 h).
  void setLimitMs(std::int64_t limit) { limit_ = limit; }
  // Number of waitForEvents() calls so far (how often a wait loop woke).
  std::int64_t wakeups() const { return wakeups_; }

 private:
  using Key = std::pair<std::int64_t, std::uint64_t>;  // time, order of scheduling
  bool runOneDueBy(std::int64_t t);
  void scheduleTick();
  void checkLimit() const;

  std::map<Key, std::function<void()>> queue_;
  std::function<void()> tick_;
  bool tickScheduled_ = false;  // the ticks go on once started, with or without a handler
  std::int64_t now_ = 0;
  std::uint64_t seq_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t wakeups_ = 0;
  std::int64_t limit_ = 24LL * 3600 * 1000;
};

}  // namespace zelvox::fakes
