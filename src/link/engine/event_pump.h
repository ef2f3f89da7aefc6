#pragma once

#include <cstdint>
#include <functional>

namespace zelvox::link {

// The link's view of the event loop and its clock. Every wait of the link is a
// loop "service events until the reply state changes or the time-out passes";
// the pump is what such a loop calls. In the program it is the Qt event loop
// with a 100 ms timer; in tests it is a simulated clock.
//
// Rules every implementation keeps:
//  - the tick handler runs once per 100 ms, also nested inside any wait that is
//    itself inside a tick;
//  - received bytes are delivered in order, between ticks, as soon as they
//    arrive (a wait wakes on them, not on the next tick).
class EventPump {
 public:
  virtual ~EventPump() = default;

  // Runs the events that are pending now (bytes, ticks due, user input) and
  // returns without blocking.
  virtual void serviceEvents() = 0;

  // Runs pending events; when none are pending, blocks until at least one
  // arrives and runs it. A wait loop calls this once per pass.
  virtual void waitForEvents() = 0;

  // A fixed pause of `ms` milliseconds during which events keep being serviced.
  virtual void pause(int ms) = 0;

  // The handler of the 100 ms timer.
  virtual void setTickHandler(std::function<void()> handler) = 0;

  // Runs `fn` from the event loop after the current handler has returned to a
  // loop (used to start work that must not run inside a receive handler).
  virtual void post(std::function<void()> fn) = 0;

  // Milliseconds on the pump's clock; only differences are meaningful.
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace zelvox::link
