/*
 * Turns elapsed time into unsolicited frames, drawing random gaps from the panel and keeping the
 * next due time between calls.
 */
#include "stray_frames.h"

#include <algorithm>
#include <cstdint>

namespace zelvox::sim {

std::vector<StrayFrames::Due> StrayFrames::take(PanelCore& panel, std::uint64_t nowMs) {
  std::vector<Due> due;
  const std::uint32_t mean = panel.faults().strayMs;
  if (mean == 0) {
    nextMs_.reset();
    return due;
  }
  // Doubling in 64 bits and capping the result keeps a huge strayMs from wrapping to a small span.
  const auto span = static_cast<std::uint32_t>(std::min<std::uint64_t>(2ull * mean, UINT32_MAX));
  auto gap = [&] { return 1 + static_cast<std::uint64_t>(panel.draw(span)); };
  if (!nextMs_ || meanMs_ != mean) {
    meanMs_ = mean;
    nextMs_ = nowMs + gap();
  }
  // A late call returns every missed frame with its own due time.
  while (*nextMs_ <= nowMs) {
    due.push_back(Due{*nextMs_, panel.strayPacket()});
    *nextMs_ += gap();
  }
  return due;
}

}  // namespace zelvox::sim
