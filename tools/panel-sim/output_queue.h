#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "fault_plan.h"

namespace zelvox::sim {

// Bytes a simulated peer will write, each chunk with the time it is due. A chunk is one
// write on the wire: the wrapper writes chunks one by one, so two chunks due apart arrive
// in two reads.
class OutputQueue {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Chunks due at the same time stay in the order pushed.
  void push(std::uint64_t dueMs, Bytes bytes);
  // A reply frame, shaped by the stream faults of the plan (split, merge, flood; the
  // flood count is used up). floodFrame is what an unsolicited frame looks like. With
  // copyAfterMs (the duplicate fault) the frame goes out once more, a write of its own, that
  // long after the reply's last write.
  void pushReply(FaultPlan& faults, std::uint64_t dueMs, const Bytes& frame,
                 const Bytes& floodFrame, std::optional<std::uint32_t> copyAfterMs = {});
  std::vector<Bytes> takeDue(std::uint64_t nowMs);
  std::optional<std::uint64_t> nextDueMs() const;
  bool empty() const { return chunks_.empty(); }
  std::size_t size() const { return chunks_.size(); }
  void clear() { chunks_.clear(); }
  // Forgets the chunks due after nowMs (replies held back on a call that has ended).
  void dropDueAfter(std::uint64_t nowMs);

 private:
  struct Chunk {
    std::uint64_t dueMs;
    Bytes bytes;
  };
  std::deque<Chunk> chunks_;
};

}  // namespace zelvox::sim
