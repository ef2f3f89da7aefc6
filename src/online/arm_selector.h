#pragma once

#include <cstdint>

#include "online/online_page_state.h"
#include "online/online_requests.h"

namespace zelvox::online {

// Brings the arm-mode selector RGSelAtvDtvMode and the captions of BtnAtvDtv and the enabling
// of BtnLimparDisparos up to date with the configuration's partitions and the partition LEDs.
// A partitioned configuration offers "A+B" and the partitions that have zones; an
// unpartitioned one offers "Completo" and "Noturno", and only when partition A has zones.
void UpdateArmSelector(const ConfigurationCopies& copies, OnlinePageState& page);

// The arm command's mode for the selector's current item.
std::uint8_t ArmModeForSelection(const ConfigurationCopies& copies, const OnlinePageState& page);

}  // namespace zelvox::online
