/*
 * Collects stream bytes in pending_ until the length byte's count is reached, then hands the frame
 * out and starts the next.
 */
#include "link/relay_reassembler.h"

#include <algorithm>

namespace zelvox::link {

std::vector<Bytes> RelayFrameReassembler::feed(ByteView bytes) {
  std::vector<Bytes> frames;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (pending_.empty()) {
      pending_.reserve(kMaxFrameBytes);
      pending_.push_back(bytes[pos++]);
    }
    const std::size_t frameSize = static_cast<std::size_t>(pending_[0]) + 2;
    // Takes no more than this frame lacks; the rest of the read begins the next one.
    const std::size_t take = std::min(frameSize - pending_.size(), bytes.size() - pos);
    pending_.insert(pending_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + take));
    pos += take;
    if (pending_.size() == frameSize) {
      frames.push_back(std::move(pending_));
      // A moved-from vector has no guaranteed contents, and the next frame starts only when
      // pending_ is empty.
      pending_ = Bytes{};
    }
  }
  return frames;
}

}  // namespace zelvox::link
