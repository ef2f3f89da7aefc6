#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "online/online_page_state.h"
#include "online/online_requests.h"
#include "online/panel_status.h"

namespace zelvox::online {

// Decoders of the three status replies. `data` is the reply's data bytes, from the byte after
// the reply code on; bytes past its end read as zero, as they do in the zeroed receive buffer.

// Output reply (0x99 to the output query): siren and PGM lights and buttons. PGM 1 is bit 6
// (bit 5 on the 508 RF, which has no PGM 2); PGM 2 is bit 5.
void DecodeOutputReply(std::span<const std::uint8_t> data, std::uint8_t panelModel,
                       PanelStatus& status, OnlinePageState& page);

// Trouble reply (0x94): the 15 trouble bytes.
void DecodeTroubleReply(std::span<const std::uint8_t> data, PanelStatus& status);

// Status reply (0x97): partitions, zones, voltages and clock, and the labels built from them.
// The arm and clock buttons come back unless their command is still queued. The first status
// of a session (model and firmware) is the poll cycle's business.
void DecodeStatusReply(std::span<const std::uint8_t> data, const OnlineRequests& queued,
                       std::string_view decimalSeparator, PanelStatus& status,
                       OnlinePageState& page);

}  // namespace zelvox::online
