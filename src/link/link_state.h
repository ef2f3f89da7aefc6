#pragma once

#include <array>
#include <cstdint>

#include "link/bytes.h"
#include "link/relay_reassembler.h"

namespace zelvox::link {

// Reply state of the last request (LinkStatus).
enum class ReplyState : std::uint8_t {
  Good = 0,           // a good reply to the last request arrived
  Bad = 1,            // a packet arrived but failed validation
  AwaitingBlock = 2,  // a block read is outstanding: received bytes count as progress
  AwaitingReply = 6,  // any other request is outstanding: received bytes do not count
};

// Receive side of the link: the last received packet, the serial receive state machine, the
// relay answers and the progress counter. Owned by the session engine; the functions of
// serial_receiver.h and relay_reader.h work on it.
struct LinkState {
  std::array<std::uint8_t, 1024> RxBuffer{};  // reply data starts at RxBuffer[2]
  std::uint8_t RxLength = 0;                  // bytes stored since the last STX; wraps at 256
  bool RxInFrame = false;
  bool RxEscape = false;
  ReplyState LinkStatus = ReplyState::Good;
  // The last data frame held one whole packet with good check bytes, whatever its code.
  bool RxWhole = false;
  std::int32_t ProgressBytes = 0;

  Bytes RelayRx;                    // last control frame received, bytes 0 .. A
  std::uint8_t RelayReplyType = 0;  // type of the last control frame with a good check byte
  std::int32_t ReadsSinceSend = 0;  // socket reads since the last TCP send

  RelayFrameReassembler RelayPending;  // TCP bytes of a frame not yet complete
};

}  // namespace zelvox::link
