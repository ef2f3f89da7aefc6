#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "link/bytes.h"
#include "link/link_state.h"

namespace zelvox::link {

// What one socket read did, for the engine to act on.
struct RelayReadResult {
  int dataFrames = 0;      // data frames processed: each restarts IdleTicks and TcpIdleTicks
  int goodDataFrames = 0;  // of which judged good (LinkStatus 0)
  int controlFrames = 0;   // control frames processed (RelayRx replaced)
  // More than 50 reads since the last send: close the socket and tell the user
  // "Recebeu pacotes que não foram solicitados". The read is processed all the same.
  bool unsolicited = false;
};

inline constexpr std::int32_t kMaxReadsSinceSend = 50;

// One socket read event: counts it in ReadsSinceSend, then processes every relay frame the
// bytes complete (a frame split over reads waits for its rest; several frames in one read are
// handled in turn). requestCode is TxPacket[1] of the last request sent. afterDataFrame, when
// given, runs after each data frame has been judged, with the LinkStatus from before it: the
// engine decides there whether the frame answers the request outstanding or is discarded.
using DataFrameHook = std::function<void(ReplyState statusBefore)>;
RelayReadResult onSocketRead(LinkState& state, ByteView received, std::uint8_t requestCode,
                             const DataFrameHook& afterDataFrame = {});

// Processes one block as exactly one frame starting at block[0] (onSocketRead hands it each
// complete frame): a data frame (type 0xE7) counts A as progress unless a non-block request is
// outstanding, copies its packet into RxBuffer and sets LinkStatus; any other type replaces
// RelayRx and, when its check byte is good, sets RelayReplyType. A block shorter or longer
// than its length byte says is used as far as it goes and never judged good. Returns whether
// it was a data frame, or nothing for a block of fewer than two bytes.
std::optional<bool> processRelayBlock(LinkState& state, ByteView block, std::uint8_t requestCode);

// Bookkeeping of a TCP send: a data frame restarts ReadsSinceSend; a control frame also
// clears RelayReplyType, so the wait sees only the answer to this request.
void noteDataFrameSent(LinkState& state);
void noteControlFrameSent(LinkState& state);

// Drops a partly received frame; for a new or closed connection.
void resetRelayReceiver(LinkState& state);

}  // namespace zelvox::link
