/*
 * Assembles packets from single received bytes and judges each one when its closing byte arrives.
 * Escaped bytes go straight to WriteToBuffer; the others pass through ProcessCtrl, which opens and
 * closes frames and calls SerialPacket. All progress is kept in the caller's LinkState, so bytes
 * must be fed in arrival order.
 */
#include "link/serial_receiver.h"

#include "link/checksum.h"
#include "link/serial_framing.h"

namespace zelvox::link {

bool receiveSerialByte(LinkState& state, std::uint8_t b, std::uint8_t requestCode) {
  if (state.RxEscape && state.RxInFrame) {
    WriteToBuffer(state, b);
    state.RxEscape = false;
    return false;
  }
  return ProcessCtrl(state, b, requestCode);
}

bool ProcessCtrl(LinkState& state, std::uint8_t b, std::uint8_t requestCode) {
  switch (b) {
    case kStx:
      if (!state.RxInFrame) {
        state.RxLength = 0;
        state.RxInFrame = true;
        return false;
      }
      break;
    case kEtx:
      if (state.RxInFrame) {
        SerialPacket(state, requestCode);
        state.RxInFrame = false;
        return true;
      }
      break;
    case kDle:
      if (state.RxInFrame && !state.RxEscape) {
        state.RxEscape = true;
        return false;
      }
      break;
    default:
      break;
  }
  // Bytes outside a frame are stored too; the next opening STX sets RxLength to 0, so they never
  // count towards a packet.
  WriteToBuffer(state, b);
  return false;
}

void WriteToBuffer(LinkState& state, std::uint8_t b) {
  state.RxBuffer[state.RxLength] = b;
  ++state.RxLength;
  if (state.LinkStatus != ReplyState::AwaitingReply) {
    ++state.ProgressBytes;
  }
}

void SerialPacket(LinkState& state, std::uint8_t requestCode) {
  CrcState crc;
  // A length byte of 2 needs five stored bytes. An empty frame is Bad whatever RxBuffer[0] still
  // holds, as 0 never equals that byte plus 3.
  crc.feed(ByteView(state.RxBuffer.data(), state.RxLength));
  // Compared in int: a length byte of 253 or more states a total the counter cannot reach.
  const bool good = crc.remainder() == 0 &&
                    static_cast<int>(state.RxLength) == static_cast<int>(state.RxBuffer[0]) + 3 &&
                    state.RxBuffer[1] == (requestCode | 0x80);
  state.LinkStatus = good ? ReplyState::Good : ReplyState::Bad;
}

void resetSerialReceiver(LinkState& state) {
  state.RxInFrame = false;
  state.RxEscape = false;
  state.RxLength = 0;
}

}  // namespace zelvox::link
