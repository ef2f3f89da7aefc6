#pragma once

#include <array>
#include <cstdint>

#include "online/panel_status.h"

namespace zelvox::online {

// Modes of the arm command: A+B or "Completo"; partition A or "Noturno"; partition B.
inline constexpr std::uint8_t kArmModeBothOrComplete = 0;
inline constexpr std::uint8_t kArmModeAOrNight = 1;
inline constexpr std::uint8_t kArmModeB = 2;

// User commands queued by the Online page's clicks; the next poll cycle sends them before it
// polls. A queued request waits while no cycle can run and is not discarded on disconnect.
struct OnlineRequests {
  bool BypassRequest = false;
  ZoneBits BypassSelection{};  // zones selected for bypass; resent whole each time
  bool ClockRequest = false;
  bool ArmRequest = false;
  std::uint8_t ArmMode = kArmModeBothOrComplete;
  std::uint8_t OutputRequest = 0;  // 0 = none, else the output command's data byte
  bool ClearTriggersRequest = false;

  friend bool operator==(const OnlineRequests&, const OnlineRequests&) = default;
};

// The partition layout of the configuration last moved to or from the panel, taken after
// each successful configuration transfer; all zero until then.
struct ConfigurationCopies {
  bool PartitionedCopy = false;
  std::array<std::uint8_t, 8> ZonePartitionACopy{};
  std::array<std::uint8_t, 8> ZonePartitionBCopy{};

  friend bool operator==(const ConfigurationCopies&, const ConfigurationCopies&) = default;
};

}  // namespace zelvox::online
