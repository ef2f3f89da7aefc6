#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modem_core.h"
#include "panel_core.h"
#include "receiver_core.h"
#include "sim_options.h"

namespace zelvox::sim {

// Everything the simulator plays, built from the command line: the panel of the direct
// route and the modem, one panel per receiver account, the receiver and the modem.
// Panels live on the heap so the receiver and the streams can point at them.
struct SimWorld {
  std::unique_ptr<PanelCore> main;
  std::vector<std::unique_ptr<PanelCore>> accountPanels;  // in the order of receiver.accounts()
  ReceiverCore receiver;
  std::unique_ptr<ModemCore> modem;  // only with --modem

  // Lets ms of time pass for every panel and the modem.
  void advance(std::uint64_t ms);
  // The panel of an account code ("main" or empty: the main panel); null when unknown.
  PanelCore* panel(const std::string& name);
};

struct WorldResult {
  std::unique_ptr<SimWorld> world;
  std::string error;  // why the world could not be built (an unreadable .KVR file)
};

// Writes count events of a plausible history into the ring (arming, disarming, an alarm and
// its restoral, a bypass, mains loss and return), one every 37 minutes up to the panel's
// clock, which is left as it was.
void writeSampleEvents(PanelCore& panel, std::uint32_t count);

// Panels start from the factory image (or the .KVR file), with the options applied.
WorldResult buildWorld(const SimOptions& options);

}  // namespace zelvox::sim
