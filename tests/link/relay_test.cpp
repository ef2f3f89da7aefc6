/*
 * Checks the relay link from building frames to judging received ones. A frame is a length byte A,
 * a type byte, a body and a check byte, A + 2 bytes in total; in a data frame the body is a packet
 * with a length byte and checksum of its own. The tests pin the builders and the parser, then give
 * whole blocks to processRelayBlock and raw reads to onSocketRead, which joins and splits frames
 * before they are judged. Outcomes are read from LinkState, which carries the partial frame, the
 * verdict and the read counter from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/checksum.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"
#include "link/relay_reader.h"

namespace zelvox::link {
namespace {

Bytes dataFrame(const Bytes& packetWithoutChecksum) {
  // The optional is dereferenced unchecked, so the packet must fit a frame: at most 252 bytes
  // here, because the checksum adds two and 254 is the limit.
  return *buildDataFrame(withChecksum(packetWithoutChecksum));
}

// Frame bytes 0 .. A given, check byte computed: for frames that are wrong elsewhere.
Bytes sealed(Bytes withoutCheck) {
  return withCheckByte(withoutCheck);
}

Bytes concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The check byte is the XOR of the bytes before it, inverted. For the opening request: 0x02 ^ 0xE0
// ^ 0x01 = 0xE3, and 0xE3 ^ 0xFF = 0x1C. In the ping frame A is 5: the type byte plus four packet
// bytes.
TEST(RelayFrames, KnownVectors) {
  EXPECT_EQ(*buildDataFrame(withChecksum(pingRequest())),
            (Bytes{0x05, 0xE7, 0x01, 0x10, 0x06, 0x60, 0x6A}));
  EXPECT_EQ(openingRequestFrame(), (Bytes{0x02, 0xE0, 0x01, 0x1C}));
  const auto query = accountRequest(kAccountQueryType, kMediumEthernet, "1B2C");
  ASSERT_TRUE(query.has_value());
  EXPECT_EQ(withCheckByte(*query), (Bytes{0x06, 0xE3, 0x45, 0x31, 0x42, 0x32, 0x43, 0x5D}));
}

TEST(RelayFrames, RefusesWhatCannotBeFramed) {
  EXPECT_FALSE(buildDataFrame(Bytes{}).has_value());
  // A counts the type byte too, so 254 body bytes give A = 255, the largest value one byte can
  // hold.
  EXPECT_TRUE(buildDataFrame(Bytes(254, 0x00)).has_value());
  EXPECT_FALSE(buildDataFrame(Bytes(255, 0x00)).has_value());  // A would wrap to 0
  EXPECT_FALSE(buildControlFrame(0xE0, Bytes(255, 0x00)).has_value());
  // The account must have exactly four characters; one too few and one too many are both refused.
  EXPECT_FALSE(accountRequest(kAccountQueryType, kMediumEthernet, "1B2").has_value());
  EXPECT_FALSE(accountRequest(kAccountQueryType, kMediumEthernet, "1B2C3").has_value());
}

TEST(RelayFrames, ParseTakesAFrameApart) {
  const auto frame = parseRelayFrame(dataFrame({0x01, 0x90}));
  ASSERT_TRUE(frame.has_value());
  EXPECT_TRUE(frame->isData());
  EXPECT_TRUE(frame->checkByteGood);
  EXPECT_TRUE(packetValid(frame->body));

  // A wrong check byte does not stop the parse: type and body are still delivered, and
  // checkByteGood carries the finding. The caller has to look at that flag.
  Bytes bad = openingRequestFrame();
  bad.back() ^= 0xFF;
  const auto control = parseRelayFrame(bad);
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->type, kOpeningRequestType);
  EXPECT_EQ(control->body, (Bytes{0x01}));
  EXPECT_FALSE(control->checkByteGood);

  EXPECT_FALSE(parseRelayFrame(Bytes{0x00, 0xFF}).has_value());  // no type byte
  // A = 5 promises seven bytes in total but three are there, so the parse fails as a whole.
  EXPECT_FALSE(parseRelayFrame(Bytes{0x05, 0xE7, 0x01}).has_value());
}

// A data frame judged as one read block: every test of the reply must hold, and the packet is
// in RxBuffer whatever the verdict.
struct DataBlockCase {
  // Becomes part of the gtest test name, so it may hold letters, digits and underscores only and
  // must be unique in the list.
  std::string name;
  Bytes block;
  std::uint8_t requestCode;
  ReplyState expected;
  Bytes bufferPrefix;
};

void PrintTo(const DataBlockCase& c, std::ostream* os) {
  *os << c.name;
}

class RelayDataBlock : public ::testing::TestWithParam<DataBlockCase> {};

TEST_P(RelayDataBlock, JudgesTheReply) {
  const DataBlockCase& c = GetParam();
  LinkState state;
  state.LinkStatus = ReplyState::AwaitingReply;
  // A recognisable value set beforehand, so that a data frame that cleared or replaced it would
  // show below.
  state.RelayReplyType = 0xE4;
  // The result is true for a data frame even when the verdict is bad; it tells the kind of frame,
  // while LinkStatus tells whether the reply was accepted.
  ASSERT_EQ(processRelayBlock(state, c.block, c.requestCode), std::optional<bool>(true));
  EXPECT_EQ(state.LinkStatus, c.expected);
  EXPECT_TRUE(std::equal(c.bufferPrefix.begin(), c.bufferPrefix.end(), state.RxBuffer.begin()));
  EXPECT_EQ(state.RelayReplyType, 0xE4) << "a data frame must not touch the relay answer";
}

Bytes withBadCheckByte() {
  Bytes f = dataFrame({0x01, 0x90});
  f.back() ^= 0x01;
  return f;
}

Bytes withBadPacketChecksum() {
  Bytes p = withChecksum(Bytes{0x01, 0x90});
  // Position 3 is the second checksum byte of this four-byte packet. The frame is built after the
  // change, so its check byte is right and the packet checksum is the one test that can fail.
  p[3] ^= 0x01;
  return *buildDataFrame(p);
}

// L = 3 counts the code and two data bytes; with L itself and the checksum the packet has 6 bytes,
// and the frame's A is 7.
const Bytes kStatusReply{0x03, 0x97, 0x1E, 0x16};

// The bad cases mostly break one test at a time. In zero_length_byte even A = L + 4 holds (4 = 0 +
// 4), but such a packet has no reply code. In two_frames_in_one_block the block has 14 bytes while
// A = 5 accounts for 7. The prefixes show that bytes are copied before the verdict and that the
// copy ends where the block does.
INSTANTIATE_TEST_SUITE_P(
    Link, RelayDataBlock,
    ::testing::Values(
        DataBlockCase{"good", dataFrame(kStatusReply), command::StatusRequest, ReplyState::Good,
                      withChecksum(kStatusReply)},
        DataBlockCase{
            "bad_check_byte", withBadCheckByte(), command::Ping, ReplyState::Bad, {0x01, 0x90}},
        DataBlockCase{"bad_packet_checksum",
                      withBadPacketChecksum(),
                      command::Ping,
                      ReplyState::Bad,
                      {0x01, 0x90}},
        DataBlockCase{"reply_code_of_another_request", dataFrame({0x01, 0x90}),
                      command::StatusRequest, ReplyState::Bad, withChecksum(Bytes{0x01, 0x90})},
        // Good check byte and checksum, but A is not L + 4.
        DataBlockCase{"length_byte_disagrees_with_frame",
                      sealed(concat({0x05, 0xE7}, withChecksum(Bytes{0x02, 0x90}))),
                      command::Ping,
                      ReplyState::Bad,
                      {0x02, 0x90}},
        DataBlockCase{"zero_length_byte",
                      sealed(concat({0x04, 0xE7}, withChecksum(Bytes{0x00}))),
                      command::Ping,
                      ReplyState::Bad,
                      {0x00}},
        DataBlockCase{"type_only", sealed({0x01, 0xE7}), command::Ping, ReplyState::Bad, {}},
        DataBlockCase{"truncated",
                      Bytes{0x05, 0xE7, 0x01, 0x90},
                      command::Ping,
                      ReplyState::Bad,
                      {0x01, 0x90}},
        // Two frames in one block: the first is copied, the block fails the length test.
        DataBlockCase{"two_frames_in_one_block",
                      concat(dataFrame({0x01, 0x90}), dataFrame({0x01, 0x90})), command::Ping,
                      ReplyState::Bad, withChecksum(Bytes{0x01, 0x90})},
        // The length byte claims far more than arrives: only what is there is copied.
        DataBlockCase{"length_claims_more_than_block",
                      Bytes{0xFF, 0xE7, 0x01, 0x90},
                      command::Ping,
                      ReplyState::Bad,
                      {0x01, 0x90}}),
    [](const auto& info) { return info.param.name; });

// A plain TEST may share the name with the parameterised suite, because gtest registers that one
// as Link/RelayDataBlock.
TEST(RelayDataBlock, ProgressCountsTheLengthByteUnlessAwaitingOtherReply) {
  struct Case {
    ReplyState before;
    std::int32_t progress;
  };
  const Bytes frame = dataFrame(kStatusReply);  // A = 7
  // The status before the block decides. The frame is good and turns AwaitingReply into Good, and
  // Good counts; testing the status after the verdict would therefore add 7 in the second case
  // instead of 0.
  for (const Case& c : {Case{ReplyState::AwaitingBlock, 7}, Case{ReplyState::AwaitingReply, 0},
                        Case{ReplyState::Good, 7}, Case{ReplyState::Bad, 7}}) {
    LinkState state;
    state.LinkStatus = c.before;
    state.ProgressBytes = 100;
    processRelayBlock(state, frame, command::StatusRequest);
    EXPECT_EQ(state.ProgressBytes, 100 + c.progress) << static_cast<int>(c.before);
  }
}

TEST(RelayControlBlock, GoodCheckSetsTheTypeBadCheckOnlyReplacesTheBytes) {
  LinkState state;
  state.LinkStatus = ReplyState::AwaitingReply;
  const Bytes yes = *buildControlFrame(kAccountQueryType, Bytes{0x01});
  ASSERT_EQ(processRelayBlock(state, yes, command::Ping), std::optional<bool>(false));
  EXPECT_EQ(state.RelayReplyType, kAccountQueryType);
  // RelayRx keeps the length byte, type and body, without the check byte.
  EXPECT_EQ(state.RelayRx, (Bytes{0x02, 0xE3, 0x01}));

  Bytes no = *buildControlFrame(kAccountAttachType, Bytes{0x00});
  // The XOR spoils the check byte alone. The new bytes replace RelayRx, but RelayReplyType stays
  // at the earlier answer, so code waiting for a type does not take a damaged frame for it.
  no.back() ^= 0x55;
  processRelayBlock(state, no, command::Ping);
  EXPECT_EQ(state.RelayReplyType, kAccountQueryType);
  EXPECT_EQ(state.RelayRx, (Bytes{0x02, 0xE4, 0x00}));
  EXPECT_EQ(state.LinkStatus, ReplyState::AwaitingReply);
  EXPECT_EQ(state.ProgressBytes, 0);

  LinkState tiny;
  // Without a type byte there is nothing to classify, so the result is empty rather than true or
  // false.
  EXPECT_FALSE(processRelayBlock(tiny, Bytes{0x05}, command::Ping).has_value());
  EXPECT_FALSE(processRelayBlock(tiny, Bytes{}, command::Ping).has_value());
}

// Socket reads: frames are reassembled across reads and split apart within a read.
TEST(SocketRead, SplitFrameIsJudgedOnceComplete) {
  const Bytes frame = dataFrame(kStatusReply);
  LinkState state;
  state.LinkStatus = ReplyState::AwaitingReply;
  // The frame has nine bytes: the first eight reads must leave the status waiting, and the ninth
  // brings the verdict.
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    const RelayReadResult r = onSocketRead(state, ByteView(&frame[i], 1), command::StatusRequest);
    EXPECT_EQ(r.dataFrames, 0);
    EXPECT_EQ(state.LinkStatus, ReplyState::AwaitingReply);
  }
  const RelayReadResult r = onSocketRead(state, ByteView(&frame.back(), 1), command::StatusRequest);
  EXPECT_EQ(r.dataFrames, 1);
  EXPECT_EQ(r.goodDataFrames, 1);
  EXPECT_EQ(state.LinkStatus, ReplyState::Good);
  // The counter goes up per read, not per frame: nine one-byte reads count as nine.
  EXPECT_EQ(state.ReadsSinceSend, static_cast<std::int32_t>(frame.size()));
  EXPECT_EQ(state.RelayPending.pendingBytes(), 0U);
}

TEST(SocketRead, MergedFramesAreEachProcessedAndTheRestKept) {
  const Bytes answer = *buildControlFrame(kOpeningRequestType, Bytes{0x01});
  const Bytes reply = dataFrame({0x01, 0x90});
  Bytes block = concat(answer, reply);
  // The read holds 4 + 7 + 3 = 14 bytes: a control frame, a data frame and a remainder that has to
  // wait for the next read.
  block.insert(block.end(), reply.begin(), reply.begin() + 3);  // start of a third frame
  LinkState state;
  state.LinkStatus = ReplyState::AwaitingReply;
  const RelayReadResult r = onSocketRead(state, block, command::Ping);
  EXPECT_EQ(r.controlFrames, 1);
  EXPECT_EQ(r.dataFrames, 1);
  EXPECT_EQ(r.goodDataFrames, 1);
  EXPECT_EQ(state.RelayReplyType, kOpeningRequestType);
  EXPECT_EQ(state.LinkStatus, ReplyState::Good);
  EXPECT_EQ(state.RelayPending.pendingBytes(), 3U);
  EXPECT_EQ(state.ReadsSinceSend, 1);

  // The four missing bytes complete the frame, which is judged by the request code of this read,
  // not of the read that brought its start.
  const RelayReadResult rest =
      onSocketRead(state, ByteView(reply).subspan(3), command::StatusRequest);
  EXPECT_EQ(rest.dataFrames, 1);
  EXPECT_EQ(state.LinkStatus, ReplyState::Bad);  // 0x90 is not the status reply
}

TEST(SocketRead, LargestLengthByteWaitsForAllOfItsFrame) {
  LinkState state;
  Bytes frame{0xFF, 0xE7};
  // A = 255 means 255 + 2 = 257 bytes, so 256 bytes are still one short. The zero body makes the
  // packet's L = 0, which does not fit A, hence the bad verdict.
  frame.resize(257, 0x00);
  onSocketRead(state, ByteView(frame).first(256), command::Ping);
  EXPECT_EQ(state.RelayPending.pendingBytes(), 256U);
  const RelayReadResult r = onSocketRead(state, ByteView(frame).subspan(256), command::Ping);
  EXPECT_EQ(r.dataFrames, 1);
  EXPECT_EQ(state.LinkStatus, ReplyState::Bad);
  EXPECT_EQ(state.RelayPending.pendingBytes(), 0U);

  // A new connection does not complete the old connection's partial frame.
  onSocketRead(state, ByteView(frame).first(10), command::Ping);
  // Without the reset the seven new bytes would be appended to the ten old ones, and the 17 bytes
  // would go on waiting for 257.
  resetRelayReceiver(state);
  const RelayReadResult fresh = onSocketRead(state, dataFrame({0x01, 0x90}), command::Ping);
  EXPECT_EQ(fresh.goodDataFrames, 1);
}

TEST(SocketRead, The51stReadSinceASendIsUnsolicitedEvenWhenValid) {
  const Bytes reply = dataFrame({0x01, 0x90});
  LinkState state;
  noteDataFrameSent(state);
  // Reads 1 to 50 after a send are accepted as answers; the limit lies between 50 and 51.
  for (int read = 1; read <= 50; ++read) {
    const RelayReadResult r = onSocketRead(state, reply, command::Ping);
    ASSERT_FALSE(r.unsolicited) << "read " << read;
  }
  const RelayReadResult r51 = onSocketRead(state, reply, command::Ping);
  EXPECT_TRUE(r51.unsolicited);
  EXPECT_EQ(r51.goodDataFrames, 1) << "the bytes of that read are still processed";

  // A send starts the count afresh, so the next read is the first again.
  noteDataFrameSent(state);
  EXPECT_FALSE(onSocketRead(state, reply, command::Ping).unsolicited);

  // Sending a control frame also clears the last answer type; a nonzero type seen afterwards must
  // come from a frame received since.
  state.RelayReplyType = kAccountQueryType;
  noteControlFrameSent(state);
  EXPECT_EQ(state.ReadsSinceSend, 0);
  EXPECT_EQ(state.RelayReplyType, 0);
}

}  // namespace
}  // namespace zelvox::link
