#pragma once

// Small helpers for driving the simulator cores from tests.

#include <cstdint>
#include <optional>
#include <vector>

#include "link/checksum.h"
#include "link/panel_commands.h"
#include "panel-sim/panel_core.h"

namespace zelvox::sim::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes packet(const Bytes& withoutChecksum) {
  return link::withChecksum(withoutChecksum);
}

// Login with the factory password 502413 (digit pairs 50 24 13, a 0 sent as 0xA).
inline Bytes factoryLogin() {
  return packet(link::loginRequest({0x5A, 0x24, 0x13}));
}

// Whether the panel answered, and the reply's data bytes (after the code).
struct ReplyData {
  bool answered = false;
  Bytes data;
  explicit operator bool() const { return answered; }
  std::uint8_t operator[](std::size_t i) const { return data.at(i); }
};

inline ReplyData replyData(PanelCore& panel, const Bytes& request) {
  auto r = panel.handle(packet(request));
  if (!r)
    return {};
  return {true, Bytes(r->packet.begin() + 2, r->packet.end() - 2)};
}

inline void logIn(PanelCore& panel) {
  panel.beginSession();
  panel.handle(factoryLogin());
}

}  // namespace zelvox::sim::testing
