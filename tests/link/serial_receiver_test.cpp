#include "link/serial_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/checksum.h"
#include "link/panel_commands.h"
#include "link/serial_framing.h"

namespace zelvox::link {
namespace {

Bytes framed(const Bytes& packetWithoutChecksum) {
  return frameSerial(withChecksum(packetWithoutChecksum));
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// A reply with a good checksum but a wrong length byte: L says 2, one data byte follows.
Bytes shortReply() {
  return frameSerial(withChecksum(Bytes{0x02, 0x90}));
}

Bytes corruptedPing() {
  Bytes p = withChecksum(Bytes{0x01, 0x90});
  p.back() ^= 0x01;
  return frameSerial(p);
}

// 256 bytes between STX and ETX: RxLength wraps to 0. The length byte 0xFD states a total of
// 256, which only matches the wrapped count in byte arithmetic; the empty range "passes" the
// checksum, so only a correct length test rejects it.
Bytes wrappedToZero() {
  Bytes f{kStx, 0xFD, 0x90};
  f.resize(f.size() + 254, 0x41);
  f.push_back(kEtx);
  return f;
}

struct RxCase {
  std::string name;
  ReplyState statusBefore;
  std::uint8_t requestCode;
  Bytes stream;
  int packetsJudged;
  ReplyState statusAfter;
  std::uint8_t rxLength;
  Bytes bufferPrefix;
  std::int32_t progress;
  bool inFrameAfter = false;
};

void PrintTo(const RxCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialReceiver : public ::testing::TestWithParam<RxCase> {};

TEST_P(SerialReceiver, RebuildsAndJudgesPackets) {
  const RxCase& c = GetParam();
  LinkState state;
  state.LinkStatus = c.statusBefore;
  int judged = 0;
  for (std::uint8_t b : c.stream) {
    judged += receiveSerialByte(state, b, c.requestCode) ? 1 : 0;
  }
  EXPECT_EQ(judged, c.packetsJudged);
  EXPECT_EQ(state.LinkStatus, c.statusAfter);
  EXPECT_EQ(state.RxLength, c.rxLength);
  ASSERT_LE(c.bufferPrefix.size(), state.RxBuffer.size());
  EXPECT_TRUE(std::equal(c.bufferPrefix.begin(), c.bufferPrefix.end(), state.RxBuffer.begin()))
      << "RxBuffer does not start with the expected bytes";
  EXPECT_EQ(state.ProgressBytes, c.progress);
  EXPECT_EQ(state.RxInFrame, c.inFrameAfter);
  EXPECT_FALSE(state.RxEscape);
}

const ReplyState kWaitBlock = ReplyState::AwaitingBlock;
const ReplyState kWaitOther = ReplyState::AwaitingReply;
const ReplyState kGood = ReplyState::Good;
const ReplyState kBad = ReplyState::Bad;

INSTANTIATE_TEST_SUITE_P(
    Link, SerialReceiver,
    ::testing::Values(
        RxCase{"ping_reply_good", kWaitOther, command::Ping, framed({0x01, 0x90}), 1, kGood, 4,
               withChecksum(Bytes{0x01, 0x90}), 0},
        // 0x90 after a status request: checksum fine, code wrong; the bytes stay.
        RxCase{"wrong_reply_code_keeps_bytes", kWaitOther, command::StatusRequest,
               framed({0x01, 0x90}), 1, kBad, 4, withChecksum(Bytes{0x01, 0x90}), 0},
        // The login answer is a letter: judged bad, but readable at RxBuffer[1].
        RxCase{"login_letter_readable",
               kWaitOther,
               command::Login,
               framed({0x01, 'P'}),
               1,
               kBad,
               4,
               {0x01, 'P'},
               0},
        RxCase{"bad_checksum",
               kWaitOther,
               command::Ping,
               corruptedPing(),
               1,
               kBad,
               4,
               {0x01, 0x90},
               0},
        RxCase{"length_byte_mismatch",
               kWaitOther,
               command::Ping,
               shortReply(),
               1,
               kBad,
               4,
               {0x02, 0x90},
               0},
        RxCase{"length_wrapped_to_zero_never_validates",
               kWaitOther,
               command::Ping,
               wrappedToZero(),
               1,
               kBad,
               0,
               {0xFD, 0x90},
               0},
        // Block-read reply with 0x02, 0x03 and 0x10 in its data; counted while awaiting a block:
        // the stored bytes, not STX, ETX or the escaping DLEs.
        RxCase{"escaped_data_counts_stored_bytes",
               kWaitBlock,
               command::MemoryRead,
               framed({0x04, 0x92, 0x02, 0x03, 0x10}),
               1,
               kGood,
               7,
               {0x04, 0x92, 0x02, 0x03, 0x10},
               7},
        RxCase{"no_progress_while_awaiting_other",
               kWaitOther,
               command::MemoryRead,
               framed({0x04, 0x92, 0x02, 0x03, 0x10}),
               1,
               kGood,
               7,
               {0x04, 0x92, 0x02, 0x03, 0x10},
               0},
        // DLE 02 inside a frame is data and does not restart the frame.
        RxCase{"dle_stx_is_data",
               kWaitOther,
               command::Ping,
               {kStx, 0x05, kDle, kStx, 0x07},
               0,
               kWaitOther,
               3,
               {0x05, 0x02, 0x07},
               0,
               true},
        // A bare STX inside a frame is data as well.
        RxCase{"bare_stx_inside_frame_is_data",
               kWaitBlock,
               command::Ping,
               {kStx, 0x05, kStx, 0x07},
               0,
               kWaitBlock,
               3,
               {0x05, 0x02, 0x07},
               3,
               true},
        // Bytes outside a frame are stored after what the buffer holds, ETX and DLE included.
        RxCase{"bytes_outside_frame_append", kWaitBlock, command::Ping,
               concat({framed({0x01, 0x90}), {'O', 'K', kEtx, kDle}}), 1, kGood, 8,
               concat({withChecksum(Bytes{0x01, 0x90}), {'O', 'K', kEtx, kDle}}), 8},
        RxCase{"stx_restarts_buffer_at_zero", kWaitOther, command::Ping,
               concat({{'R', 'I', 'N', 'G'}, framed({0x01, 0x90})}), 1, kGood, 4,
               withChecksum(Bytes{0x01, 0x90}), 0},
        // Lost ETX: the next STX is data, the next ETX judges the lot, which fails.
        RxCase{"lost_etx_fails_on_next_etx",
               kWaitOther,
               command::Ping,
               concat({{kStx, 0x01, 0x90}, framed({0x01, 0x90})}),
               1,
               kBad,
               7,
               {0x01, 0x90, kStx},
               0},
        RxCase{"empty_frame", kWaitOther, command::Ping, {kStx, kEtx}, 1, kBad, 0, {}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(SerialReceiver, PingReplyChecksumMatchesKnownBytes) {
  // Sanity of the fixture helper against the known ping vector.
  EXPECT_EQ(withChecksum(Bytes{0x01, 0x10}), (Bytes{0x01, 0x10, 0x06, 0x60}));
}

TEST(SerialReceiver, LongNoiseWrapsTheCounterAndNeverWritesPastPosition255) {
  LinkState state;
  std::fill(state.RxBuffer.begin() + 256, state.RxBuffer.end(), 0xEE);
  state.LinkStatus = ReplyState::AwaitingBlock;
  for (int i = 0; i < 300; ++i) {
    receiveSerialByte(state, static_cast<std::uint8_t>('a' + i % 26), command::Ping);
  }
  EXPECT_EQ(state.RxLength, 300 - 256);
  EXPECT_EQ(state.ProgressBytes, 300);
  EXPECT_EQ(state.RxBuffer[0], 'a' + 256 % 26);
  EXPECT_TRUE(std::all_of(state.RxBuffer.begin() + 256, state.RxBuffer.end(),
                          [](std::uint8_t b) { return b == 0xEE; }));
}

// A packet with L = 255 has 258 bytes: the counter wraps and the packet can never validate,
// even though its checksum is right.
TEST(SerialReceiver, LengthByte255NeverValidates) {
  Bytes packet{0xFF, 0x90};
  packet.resize(256, 0x00);
  const Bytes stream = frameSerial(withChecksum(packet));
  LinkState state;
  state.LinkStatus = ReplyState::AwaitingReply;
  for (std::uint8_t b : stream) {
    receiveSerialByte(state, b, command::Ping);
  }
  EXPECT_EQ(state.RxLength, 258 - 256);
  EXPECT_EQ(state.LinkStatus, ReplyState::Bad);
}

TEST(SerialReceiver, ResetLeavesTheFrame) {
  LinkState state;
  for (std::uint8_t b : Bytes{kStx, 0x01, kDle}) {
    receiveSerialByte(state, b, command::Ping);
  }
  ASSERT_TRUE(state.RxInFrame && state.RxEscape);
  resetSerialReceiver(state);
  EXPECT_FALSE(state.RxInFrame);
  EXPECT_FALSE(state.RxEscape);
  EXPECT_EQ(state.RxLength, 0);
  // After the reset an ETX is plain data again.
  EXPECT_FALSE(receiveSerialByte(state, kEtx, command::Ping));
  EXPECT_EQ(state.RxLength, 1);
}

}  // namespace
}  // namespace zelvox::link
