/*
 * Holds chunks sorted by due time, so the next deadline and the chunks to release are found at the
 * front. pushReply() turns one reply frame into the writes the active faults call for, all placed
 * through push().
 */
#include "output_queue.h"

#include <algorithm>

namespace zelvox::sim {

void OutputQueue::push(std::uint64_t dueMs, Bytes bytes) {
  auto at = std::upper_bound(chunks_.begin(), chunks_.end(), dueMs,
                             [](std::uint64_t t, const Chunk& c) { return t < c.dueMs; });
  chunks_.insert(at, Chunk{dueMs, std::move(bytes)});
}

void OutputQueue::pushReply(FaultPlan& faults, std::uint64_t dueMs, const Bytes& frame,
                            const Bytes& floodFrame, std::optional<std::uint32_t> copyAfterMs) {
  std::uint64_t last = dueMs;
  // Split takes precedence over merge. A 7-byte frame goes out as 3 bytes, then 4 bytes splitMs
  // later.
  if (faults.split && frame.size() >= 2) {
    const auto half = static_cast<std::ptrdiff_t>(frame.size() / 2);
    push(dueMs, Bytes(frame.begin(), frame.begin() + half));
    last = dueMs + faults.splitMs;
    push(last, Bytes(frame.begin() + half, frame.end()));
  } else if (faults.merge) {
    Bytes twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    push(dueMs, std::move(twice));
  } else {
    push(dueMs, frame);
  }
  // Copies and flood frames count from the last write, so they cannot land between the two halves
  // of this frame.
  if (copyAfterMs)
    push(last + *copyAfterMs, frame);
  for (std::uint32_t i = 1; i <= faults.floodCount; ++i)
    push(last + static_cast<std::uint64_t>(i) * faults.floodIntervalMs, floodFrame);
  // Spent here, so one flood follows one reply.
  faults.floodCount = 0;
}

std::vector<OutputQueue::Bytes> OutputQueue::takeDue(std::uint64_t nowMs) {
  std::vector<Bytes> due;
  while (!chunks_.empty() && chunks_.front().dueMs <= nowMs) {
    due.push_back(std::move(chunks_.front().bytes));
    chunks_.pop_front();
  }
  return due;
}

void OutputQueue::dropDueAfter(std::uint64_t nowMs) {
  std::erase_if(chunks_, [nowMs](const Chunk& c) { return c.dueMs > nowMs; });
}

std::optional<std::uint64_t> OutputQueue::nextDueMs() const {
  if (chunks_.empty())
    return std::nullopt;
  return chunks_.front().dueMs;
}

}  // namespace zelvox::sim
