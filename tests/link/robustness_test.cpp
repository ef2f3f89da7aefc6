// Arbitrary and mutated input for the receive paths, with a fixed seed so every run sees the
// same bytes. Under the address and undefined-behaviour sanitizers these also prove that no
// input reads or writes outside the buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "link/checksum.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"
#include "link/relay_reader.h"
#include "link/serial_framing.h"
#include "link/serial_receiver.h"

namespace zelvox::link {
namespace {

// Fills the part of RxBuffer that a receiver must not reach; another value there at the end means
// that a write went too far.
constexpr std::uint8_t kGuard = 0xEE;

// Random bytes, often the framing bytes, so frames open, escape and close a lot.
std::uint8_t randomByte(std::mt19937& rng) {
  static constexpr std::uint8_t kInteresting[] = {kStx, kEtx, kDle, 0x00, 0xFF, 0xE7, 0x90};
  // One draw in three takes a framing or edge value, the rest are spread over the whole byte
  // range. The standard fixes the numbers of mt19937 but not those of the library's distributions,
  // hence the plain modulo.
  if (rng() % 3 == 0) {
    return kInteresting[rng() % std::size(kInteresting)];
  }
  return static_cast<std::uint8_t>(rng());
}

TEST(Robustness, SerialReceiverStaysInsideItsBufferOnArbitraryBytes) {
  std::mt19937 rng(20261222);
  LinkState state;
  // RxLength is one byte and serves as the write position, so 0 to 255 are in reach and the guard
  // starts at 256.
  std::fill(state.RxBuffer.begin() + 256, state.RxBuffer.end(), kGuard);
  std::int64_t stored = 0;
  for (int i = 0; i < 200000; ++i) {
    if (i % 5000 == 0) {
      // Alternates the waiting state: AwaitingReply for bytes 0 to 4999, AwaitingBlock from 5000,
      // and so on. Both are needed, as bytes stored while AwaitingReply do not move ProgressBytes.
      state.LinkStatus = (i / 5000) % 2 ? ReplyState::AwaitingBlock : ReplyState::AwaitingReply;
    }
    const std::int32_t before = state.ProgressBytes;
    const std::uint8_t lengthBefore = state.RxLength;
    receiveSerialByte(state, randomByte(rng), static_cast<std::uint8_t>(rng() % 0x20));
    if (state.ProgressBytes != before) {
      ++stored;
      // The cast makes the expected step wrap like the counter: after 255 comes 0, not 256.
      ASSERT_EQ(state.RxLength, static_cast<std::uint8_t>(lengthBefore + 1));
    }
    ASSERT_TRUE(state.RxInFrame || !state.RxEscape) << "escape outside a frame at byte " << i;
  }
  // Makes sure that the check inside the loop ran at all.
  EXPECT_GT(stored, 0);
  EXPECT_TRUE(std::all_of(state.RxBuffer.begin() + 256, state.RxBuffer.end(),
                          [](std::uint8_t b) { return b == kGuard; }));
}

TEST(Robustness, ReassemblerLosesNothingAndHoldsAtMostOneFrame) {
  std::mt19937 rng(7);
  RelayFrameReassembler reassembler;
  Bytes sent;
  Bytes delivered;
  for (int read = 0; read < 5000; ++read) {
    // Sizes run from 0 to 599, so there are empty reads, partial frames and several frames in one
    // read.
    Bytes chunk(rng() % 600);
    for (std::uint8_t& b : chunk) {
      b = randomByte(rng);
    }
    sent.insert(sent.end(), chunk.begin(), chunk.end());
    for (const Bytes& frame : reassembler.feed(chunk)) {
      // Also holds for A = 0, which gives a frame of two bytes.
      ASSERT_EQ(frame.size(), static_cast<std::size_t>(frame[0]) + 2);
      delivered.insert(delivered.end(), frame.begin(), frame.end());
    }
    ASSERT_LT(reassembler.pendingBytes(), RelayFrameReassembler::kMaxFrameBytes);
  }
  // Must come before the comparison: it proves that delivered is no longer than sent, and
  // std::equal relies on that. Size and order together show that no byte was dropped, doubled or
  // moved.
  ASSERT_EQ(delivered.size() + reassembler.pendingBytes(), sent.size());
  EXPECT_TRUE(std::equal(delivered.begin(), delivered.end(), sent.begin()));
}

TEST(Robustness, RelayReadsOfArbitraryBlocksStayInsideTheBuffers) {
  std::mt19937 rng(99);
  LinkState state;
  // With A at most 255 and the type byte counted in it, a data frame brings no more than 254
  // packet bytes, so the guard can start one position earlier than in the serial test.
  std::fill(state.RxBuffer.begin() + 255, state.RxBuffer.end(), kGuard);
  for (int read = 0; read < 20000; ++read) {
    Bytes block(rng() % 300);
    for (std::uint8_t& b : block) {
      b = randomByte(rng);
    }
    // Random bytes alone would give the data type in about one block in twenty. The size test
    // keeps the write inside the block.
    if (block.size() > 1 && rng() % 2 == 0) {
      block[1] = kDataFrameType;
    }
    const std::uint8_t code = static_cast<std::uint8_t>(0x10 + rng() % 13);
    // Both the whole-block handling and the reassembling read.
    processRelayBlock(state, block, code);
    onSocketRead(state, block, code);
    // The length byte plus at most 255 bytes counted by A.
    ASSERT_LE(state.RelayRx.size(), 256U);
  }
  EXPECT_TRUE(std::all_of(state.RxBuffer.begin() + 255, state.RxBuffer.end(),
                          [](std::uint8_t b) { return b == kGuard; }));
}

// A single changed byte anywhere in a good reply never gets it accepted, on either link.
TEST(Robustness, SingleByteMutationsOfGoodRepliesAreNeverAccepted) {
  std::mt19937 rng(4242);
  Bytes reply{0x00, replyCodeFor(command::MemoryRead)};
  for (int i = 0; i < 32; ++i) {
    reply.push_back(randomByte(rng));
  }
  // L leaves out itself and the checksum, which is not yet added: 34 bytes here, so L = 33. It can
  // be set only once the data is complete.
  reply[0] = static_cast<std::uint8_t>(reply.size() - 1);
  const Bytes packet = withChecksum(reply);
  const Bytes serial = frameSerial(packet);
  const Bytes relay = *buildDataFrame(packet);

  for (const Bytes* original : {&serial, &relay}) {
    for (std::size_t pos = 0; pos < original->size(); ++pos) {
      for (int trial = 0; trial < 8; ++trial) {
        Bytes mutated = *original;
        // The mask is between 1 and 255, never 0, so the byte really changes.
        mutated[pos] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        LinkState state;
        state.LinkStatus = ReplyState::AwaitingBlock;
        if (original == &serial) {
          for (std::uint8_t b : mutated) {
            receiveSerialByte(state, b, command::MemoryRead);
          }
        } else {
          onSocketRead(state, mutated, command::MemoryRead);
        }
        // Compared with Good rather than Bad, since a change can also leave the reply unfinished:
        // with a spoilt ETX or a raised A the receiver may go on waiting.
        ASSERT_NE(state.LinkStatus, ReplyState::Good)
            << (original == &serial ? "serial" : "relay") << " byte " << pos;
      }
    }
  }
}

}  // namespace
}  // namespace zelvox::link
