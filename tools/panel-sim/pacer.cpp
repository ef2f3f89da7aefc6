/*
 * Gives each byte a release time in microseconds when it is queued; take() then pops those whose
 * time has come.
 */
#include "pacer.h"

#include <algorithm>

namespace zelvox::sim {

void Pacer::push(std::uint64_t nowMs, const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t nowUs = nowMs * 1000;
  if (bytesPerSecond_ == 0) {
    for (auto b : bytes)
      queue_.push_back({nowUs, b});
    return;
  }
  const std::uint64_t intervalUs = 1000000 / bytesPerSecond_;
  // A burst continues after the previous byte's slot. At 30 bytes/s the slots are 33333 µs apart.
  std::uint64_t due = std::max(nowUs, lastDueUs_);
  for (auto b : bytes) {
    due += intervalUs;
    queue_.push_back({due, b});
  }
  lastDueUs_ = due;
}

std::vector<std::uint8_t> Pacer::take(std::uint64_t nowMs) {
  std::vector<std::uint8_t> out;
  const std::uint64_t nowUs = nowMs * 1000;
  while (!queue_.empty() && queue_.front().dueUs <= nowUs) {
    out.push_back(queue_.front().byte);
    queue_.pop_front();
  }
  return out;
}

}  // namespace zelvox::sim

namespace zelvox::sim {

std::optional<std::uint64_t> Pacer::nextDueMs() const {
  if (queue_.empty())
    return std::nullopt;
  // 33333 µs becomes 34 ms; rounding down would wake the caller too early.
  return (queue_.front().dueUs + 999) / 1000;
}

}  // namespace zelvox::sim
