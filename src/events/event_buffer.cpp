/*
 * Takes a downloaded ring into the buffer, checking its size before either write so that slots and
 * NewestSlot change together.
 */
#include "events/event_buffer.h"

#include <algorithm>

namespace zelvox::events {

bool setFromDownload(EventBuffer& buffer, std::span<const std::uint8_t> ring,
                     std::uint8_t eventLogIndex) {
  if (ring.size() != EventBuffer::kRingSize)
    return false;
  std::copy(ring.begin(), ring.end(), buffer.bytes.begin());
  // An index of 0 wraps to slot 255.
  buffer.setNewestSlot(newestSlotFromLogIndex(eventLogIndex));
  return true;
}

}  // namespace zelvox::events
