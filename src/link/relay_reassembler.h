#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/bytes.h"

namespace zelvox::link {

// Cuts a TCP byte stream into relay frames. Every frame, data or control, is its length byte
// A followed by A + 1 bytes, so a frame is at most 257 bytes long: incomplete data is held
// (never more than one frame's worth) until the rest arrives, and several frames in one read
// come out one by one, in order.
class RelayFrameReassembler {
 public:
  static constexpr std::size_t kMaxFrameBytes = 257;

  // Adds received bytes; returns every frame they complete.
  std::vector<Bytes> feed(ByteView bytes);
  // Drops held incomplete data (a new connection starts clean).
  void clear() { pending_.clear(); }
  std::size_t pendingBytes() const { return pending_.size(); }

 private:
  Bytes pending_;
};

}  // namespace zelvox::link
