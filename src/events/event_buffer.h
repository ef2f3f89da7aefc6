#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvox::events {

// The panel's event ring as the program keeps it and as an .EVM file holds it:
// 256 slots of 8 bytes in panel order (slot k at 8 k), then NewestSlot, the
// slot that holds the most recent event.
struct EventBuffer {
  static constexpr std::size_t kSlots = 256;
  static constexpr std::size_t kRecordSize = 8;
  static constexpr std::size_t kRingSize = kSlots * kRecordSize;  // 2048
  static constexpr std::size_t kSize = kRingSize + 1;             // 2049

  // Panel memory the ring is read from, and the next-slot index byte.
  static constexpr std::size_t kRingAddress = 0x1800;
  static constexpr std::size_t kEventLogIndexAddress = 0x03FD;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t newestSlot() const { return bytes[kRingSize]; }
  void setNewestSlot(std::uint8_t slot) { bytes[kRingSize] = slot; }

  std::span<const std::uint8_t, kRecordSize> record(std::size_t slot) const {
    return std::span<const std::uint8_t, kRecordSize>(bytes.data() + slot * kRecordSize,
                                                      kRecordSize);
  }

  friend bool operator==(const EventBuffer&, const EventBuffer&) = default;
};

// NewestSlot from the panel's next-slot index: one slot back, modulo 256.
constexpr std::uint8_t newestSlotFromLogIndex(std::uint8_t eventLogIndex) {
  return static_cast<std::uint8_t>(eventLogIndex - 1);
}

// Fills the buffer after an event download: ring = panel bytes 0x1800-0x1FFF,
// eventLogIndex = the panel byte at 0x03FD. A ring of any other size than 2048
// bytes leaves the buffer unchanged and returns false.
bool setFromDownload(EventBuffer& buffer, std::span<const std::uint8_t> ring,
                     std::uint8_t eventLogIndex);

}  // namespace zelvox::events
