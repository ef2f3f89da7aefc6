/*
 * Turns socket reads into link state. onSocketRead lets the reassembler cut the stream into frames
 * and passes each to processRelayBlock, which files it as a control answer or judges it as the
 * panel's reply. The send notes restart the counters these reads are measured against.
 */
#include "link/relay_reader.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "link/checksum.h"
#include "link/relay_frame.h"

namespace zelvox::link {

std::optional<bool> processRelayBlock(LinkState& state, ByteView block, std::uint8_t requestCode) {
  if (block.size() < 2) {
    return std::nullopt;
  }
  const std::size_t a = block[0];
  // Bytes 0 .. A as far as the block holds them; the check byte follows at A + 1.
  const ByteView head = block.first(std::min(a + 1, block.size()));
  const bool whole = block.size() == a + 2;
  const bool checkGood = whole && block[a + 1] == relayCheckByte(head);

  if (block[1] != kDataFrameType) {
    // RelayRx is replaced even when the check byte is wrong; only RelayReplyType tells that a good
    // answer came.
    state.RelayRx.assign(head.begin(), head.end());
    if (checkGood) {
      state.RelayReplyType = block[1];
    }
    return false;
  }

  // This must run before LinkStatus is overwritten below, and it counts damaged frames too.
  if (state.LinkStatus != ReplyState::AwaitingReply) {
    state.ProgressBytes += static_cast<std::int32_t>(a);
  }
  const ByteView packet = head.subspan(std::min<std::size_t>(2, head.size()));
  std::copy(packet.begin(), packet.end(), state.RxBuffer.begin());
  // a > 1 ensures that RxBuffer[0] came from this block and not from an earlier packet. A packet
  // with L = 190 needs A = 194.
  state.RxWhole = checkGood && a > 1 && state.RxBuffer[0] > 0 &&
                  a == static_cast<std::size_t>(state.RxBuffer[0]) + 4 &&
                  relayChecksumGood(packet);
  // A login answer has a letter here, so it leaves LinkStatus Bad while RxWhole is true.
  const bool good = state.RxWhole && state.RxBuffer[1] == (requestCode | 0x80);
  state.LinkStatus = good ? ReplyState::Good : ReplyState::Bad;
  return true;
}

RelayReadResult onSocketRead(LinkState& state, ByteView received, std::uint8_t requestCode,
                             const DataFrameHook& afterDataFrame) {
  RelayReadResult result;
  // Stops at the maximum, since signed overflow would be undefined.
  if (state.ReadsSinceSend < std::numeric_limits<std::int32_t>::max()) {
    ++state.ReadsSinceSend;
  }
  result.unsolicited = state.ReadsSinceSend > kMaxReadsSinceSend;
  for (const Bytes& frame : state.RelayPending.feed(received)) {
    const ReplyState before = state.LinkStatus;
    const std::optional<bool> data = processRelayBlock(state, frame, requestCode);
    if (!data) {
      continue;
    }
    if (*data) {
      ++result.dataFrames;
      if (afterDataFrame) {
        afterDataFrame(before);
      }
      // Read after the hook, so a status the hook changes decides the count.
      if (state.LinkStatus == ReplyState::Good) {
        ++result.goodDataFrames;
      }
    } else {
      ++result.controlFrames;
    }
  }
  return result;
}

void noteDataFrameSent(LinkState& state) {
  state.ReadsSinceSend = 0;
}

void noteControlFrameSent(LinkState& state) {
  state.RelayReplyType = 0;
  state.ReadsSinceSend = 0;
}

void resetRelayReceiver(LinkState& state) {
  state.RelayPending.clear();
}

}  // namespace zelvox::link
