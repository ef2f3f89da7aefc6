#pragma once

#include <cstdint>
#include <functional>

#include "link/engine/event_pump.h"

namespace zelvox::cli {

// An event pump whose ticks come `scale` times slower (or faster, below 1) than
// those of the pump it wraps, so that every tick count of the link (reply
// time-outs, keep-alive, silence limit) lasts `scale` times as long. Events,
// pauses and the clock are the wrapped pump's.
class ScaledEventPump final : public link::EventPump {
 public:
  ScaledEventPump(link::EventPump& inner, double scale);

  void serviceEvents() override { inner_.serviceEvents(); }
  void waitForEvents() override { inner_.waitForEvents(); }
  void pause(int ms) override { inner_.pause(ms); }
  void setTickHandler(std::function<void()> handler) override;
  void post(std::function<void()> fn) override { inner_.post(std::move(fn)); }
  std::int64_t nowMs() const override { return inner_.nowMs(); }

  // Called once per tick of the wrapped pump: runs the handler as many times as
  // the scaled clock has ticked since.
  void innerTick();

 private:
  link::EventPump& inner_;
  double scale_;
  double credit_ = 0;
  std::function<void()> handler_;
};

}  // namespace zelvox::cli
