#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvox::online {

inline constexpr int kZoneCount = 48;      // zones the status reply can report
inline constexpr int kTroubleCount = 120;  // trouble bits of the trouble reply

inline constexpr std::size_t kStatusDataBytes = 25;
inline constexpr std::size_t kTroubleDataBytes = 15;

// Panel model codes reported in the first byte of the status reply.
inline constexpr std::uint8_t kModel508RF = 0x08;
inline constexpr std::uint8_t kModel510 = 0x10;
inline constexpr std::uint8_t kModel518 = 0x18;
inline constexpr std::uint8_t kModel518NE = 0x1E;

// Zone z (0-based) is bit z % 8 of byte z / 8.
using ZoneBits = std::array<std::uint8_t, 6>;

inline bool ZoneBit(const ZoneBits& bits, int zone) {
  return zone >= 0 && zone < kZoneCount && ((bits[zone / 8] >> (zone % 8)) & 1U) != 0;
}

// The live state of the connected panel as its replies last reported it. Fields keep their
// values when a reply is missing or invalid and are never cleared on disconnect. The panel's
// model and firmware belong to the session (fixed once per connection) and are kept by the
// link engine.
struct PanelStatus {
  bool PartitionAArmed = false;
  bool PartitionBArmed = false;
  ZoneBits ZoneOpenBits{};
  ZoneBits ZoneViolatedBits{};
  std::uint16_t SupplyRaw = 0;  // volts = raw x factor of the model
  std::uint16_t BatteryRaw = 0;
  std::uint8_t ClockHour = 0;  // panel clock, plain binary
  std::uint8_t ClockMinute = 0;
  std::uint8_t ClockDay = 0;
  std::uint8_t ClockMonth = 0;
  std::uint8_t ClockYear = 0;                                  // year - 2000
  std::array<std::uint8_t, kTroubleDataBytes> TroubleBytes{};  // bit j of byte i = trouble 8i+j
  std::uint8_t OutputBits = 0;

  friend bool operator==(const PanelStatus&, const PanelStatus&) = default;
};

}  // namespace zelvox::online
