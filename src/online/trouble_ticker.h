#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "online/online_page_state.h"
#include "online/panel_status.h"

namespace zelvox::online {

// The scrolling trouble list: each step scans the trouble flags from where the last step
// stopped and shows at most one active trouble in the bottom visible row, the rows above
// moving up. A trouble already visible is not shown twice, and the list empties only after a
// full pass over the 120 flags that found nothing.
struct TroubleTicker {
  std::array<std::uint8_t, kTroubleCount> TroubleFlags{};  // entry 8i+j = bit j of byte i
  std::uint8_t TroubleScanIndex = 0;                       // next index to examine
  std::uint8_t TroubleFoundCount = 0;                      // troubles shown in this pass

  // Takes the trouble bits of the last trouble reply.
  void ExpandTroubleFlags(const std::array<std::uint8_t, kTroubleDataBytes>& troubleBytes);

  // One step of the list (once a second); rows are SGShowTrouble's.
  void Step(std::array<std::string, kTroubleRows>& rows, std::uint8_t panelModel);
};

}  // namespace zelvox::online
