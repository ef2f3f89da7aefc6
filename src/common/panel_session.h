#pragma once

#include <cstdint>

#include "common/panel_firmware.h"

namespace zelvox::common {

// The connected panel as the session knows it: whether a session is open, and the
// model and firmware its first status reply gave. The link engine owns the one
// record (its session state extends it); the window and the image rules read it.
struct PanelSession {
  bool Connected = false;
  std::uint8_t PanelModel = 0;  // model code of the connected panel (0 = none seen)
  std::uint8_t PanelFirmware = kOfflineFirmware;  // high nibble major, low nibble minor
  friend bool operator==(const PanelSession&, const PanelSession&) = default;
};

// What the session's panel offers: the connected panel's firmware rules, every
// feature offline, so that offline editing is not limited by the last panel.
constexpr FirmwareFeatures firmwareFeatures(const PanelSession& session) {
  return firmwareFeatures(session.Connected ? session.PanelFirmware : kOfflineFirmware);
}

}  // namespace zelvox::common
