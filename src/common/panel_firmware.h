#pragma once

#include <cstdint>

// What a panel offers by its firmware version byte (high nibble major, low
// nibble minor: 0x13 is version 1.3). Every rule that depends on the version is
// read from here, so each threshold is written once.
namespace zelvox::common {

// The version byte while no panel is connected: above every threshold, so that
// offline editing offers every feature.
inline constexpr std::uint8_t kOfflineFirmware = 0x90;

struct FirmwareFeatures {
  bool eventLists;     // the event-enable lists of "Geral 2", from 1.3
  bool dtmfLevel;      // the DTMF level editor, from 1.3
  bool onlineOutputs;  // the online PGM and siren group and its query, from 1.2
  bool zeroEntryTime;  // takes an entry time of 0 seconds, from 1.2
  bool recordMonth;    // event records carry the month in a high nibble, from 1.2
};

constexpr FirmwareFeatures firmwareFeatures(std::uint8_t firmware) {
  return {firmware >= 0x13, firmware >= 0x13, firmware >= 0x12, firmware >= 0x12, firmware >= 0x12};
}

}  // namespace zelvox::common
