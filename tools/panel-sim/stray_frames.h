#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "panel_core.h"

namespace zelvox::sim {

// The stray fault on one stream: when its next unsolicited frame is due and what it carries.
// The gaps between frames are drawn from the panel's generator, 1..2*strayMs apart (strayMs
// on average); a plan whose strayMs is 0 sends none.
//
//   StrayFrames stray;
//   for (auto& [dueMs, packet] : stray.take(panel, nowMs)) queue(dueMs, frame(packet));
class StrayFrames {
 public:
  struct Due {
    std::uint64_t dueMs;
    std::vector<std::uint8_t> packet;
  };

  // The frames due by nowMs. The first gap is counted from the first call that sees the fault
  // on (or its rate changed).
  std::vector<Due> take(PanelCore& panel, std::uint64_t nowMs);
  // When the next frame is due, if the fault is on.
  std::optional<std::uint64_t> nextDueMs() const { return nextMs_; }
  // Starts counting again at the next take (a new call, a line that came back).
  void reset() { nextMs_.reset(); }

 private:
  std::optional<std::uint64_t> nextMs_;
  std::uint32_t meanMs_ = 0;  // the rate nextMs_ was drawn for
};

}  // namespace zelvox::sim
