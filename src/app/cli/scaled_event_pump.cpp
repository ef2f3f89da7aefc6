#include "app/cli/scaled_event_pump.h"

#include <algorithm>

namespace zelvox::cli {

ScaledEventPump::ScaledEventPump(link::EventPump& inner, double scale)
    : inner_(inner), scale_(std::clamp(scale, 0.01, 1000.0)) {}

void ScaledEventPump::setTickHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
  inner_.setTickHandler([this] { innerTick(); });
}

void ScaledEventPump::innerTick() {
  credit_ += 1.0;
  // A handler may nest further ticks inside its waits; each takes its own
  // share of the credit, so the count stays right.
  while (credit_ >= scale_ && handler_) {
    credit_ -= scale_;
    handler_();
  }
}

}  // namespace zelvox::cli
