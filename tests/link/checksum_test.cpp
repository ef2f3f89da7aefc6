/*
 * Pins down the bytes of the serial link on two levels: the CRC-16 appended to a packet, and the
 * framing with escaped control bytes around it. The checksum tests work from whole packets down to
 * the register after each byte, then on to damaged packets and the length byte. The framing tests
 * feed a deframer byte by byte, because it keeps its state between calls and returns a packet on
 * the closing byte.
 */
#include "link/checksum.h"

#include <gtest/gtest.h>

#include <string_view>

#include "link/serial_framing.h"

namespace zelvox::link {
namespace {

Bytes ascii(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

struct ChecksumCase {
  const char* name;
  Bytes packet;
  std::uint16_t checksum;
};

void PrintTo(const ChecksumCase& c, std::ostream* os) {
  *os << c.name;
}

class ChecksumVectors : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumVectors, MatchesKnownValue) {
  const ChecksumCase& c = GetParam();
  EXPECT_EQ(packetChecksum(c.packet), c.checksum);
  const Bytes sent = withChecksum(c.packet);
  // Stops before the indexing below if the size is wrong. The sum goes out high byte first: 0x0660
  // ends ping as 0x06, 0x60.
  ASSERT_EQ(sent.size(), c.packet.size() + 2);
  EXPECT_EQ(sent[sent.size() - 2], c.checksum >> 8);
  EXPECT_EQ(sent.back(), c.checksum & 0xFF);
  EXPECT_TRUE(checksumGood(sent));
  EXPECT_TRUE(relayChecksumGood(sent));
}

INSTANTIATE_TEST_SUITE_P(Link, ChecksumVectors,
                         ::testing::Values(ChecksumCase{"ping", {0x01, 0x10}, 0x0660},
                                           ChecksumCase{"abc", ascii("abc"), 0xCADB},
                                           // Catalogue check value of this CRC-16 variant.
                                           ChecksumCase{"digits", ascii("123456789"), 0xFEE8},
                                           ChecksumCase{"zeros", {0x00, 0x00}, 0x0000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Checksum, RegisterLoadsTheFirstTwoBytesWithoutShifting) {
  CrcState crc;
  crc.CalcCRC(0xAB);
  EXPECT_EQ(crc.CrcRegister, 0x00AB0000U);
  EXPECT_EQ(crc.CrcCount, 1);
  crc.CalcCRC(0xCD);
  EXPECT_EQ(crc.CrcRegister, 0x00ABCD00U);
  EXPECT_EQ(crc.CrcCount, 2);
  crc.CalcCRC(0x00);
  EXPECT_EQ(crc.CrcCount, 2);
}

// The register after every byte, bits 24..31 included (the relay check reads them), is the one
// the eight single-bit steps give, from any starting register.
TEST(Checksum, RegisterMatchesTheBitwiseStepsAfterEveryByte) {
  const auto bitwise = [](std::uint32_t r, std::uint8_t b) {
    // The new byte enters in the low eight bits; the eight shifts move it up to bits 8..15 and
    // leave zeros behind.
    r = (r & ~0xFFU) | b;
    for (int bit = 0; bit < 8; ++bit) {
      r <<= 1;
      if ((r & 0x01000000U) != 0) {
        // This is the polynomial 0x8005 moved up by 8, in line with the checksum in bits 8..23. It
        // has no bit 24, so the bit shifted out stays set and moves on towards bit 31.
        r ^= 0x00800500U;
      }
    }
    return r;
  };
  for (const std::uint32_t start : {0x00000000U, 0xFFFFFF00U, 0x5A00A500U, 0x80FF0000U}) {
    CrcState crc;
    crc.CrcRegister = start;
    // Marks the two loading bytes as done, so that even the first byte here goes through the
    // shifting steps that bitwise models.
    crc.CrcCount = 2;
    std::uint32_t expected = start;
    for (int i = 0; i < 3 * 256; ++i) {
      // 73 is odd, so each run of 256 steps gives every byte value once; i / 256 makes the three
      // runs start at 0, 1 and 2.
      const auto b = static_cast<std::uint8_t>((i * 73 + i / 256) & 0xFF);
      crc.CalcCRC(b);
      expected = bitwise(expected, b);
      ASSERT_EQ(crc.CrcRegister, expected) << "start " << start << " byte " << i;
    }
  }
}

// Every single-bit error in a packet is caught by both forms of the check, and the two
// forms agree on every corrupted packet.
TEST(Checksum, SerialAndRelayChecksAgreeAndCatchEveryBitFlip) {
  const Bytes good = withChecksum(Bytes{0x04, 0x12, 0x00, 0x10, 0x20});
  // Includes the two checksum bytes, which makes 7 * 8 = 56 damaged packets.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes bad = good;
      bad[i] ^= static_cast<std::uint8_t>(1U << bit);
      EXPECT_FALSE(checksumGood(bad)) << "byte " << i << " bit " << bit;
      EXPECT_FALSE(relayChecksumGood(bad)) << "byte " << i << " bit " << bit;
    }
  }
}

TEST(Checksum, PacketValidNeedsMatchingLengthByte) {
  const Bytes ping = withChecksum(Bytes{0x01, 0x10});
  EXPECT_TRUE(packetValid(ping));
  Bytes longer = withChecksum(Bytes{0x01, 0x10, 0x00});  // L says 1, three bytes before the sum
  EXPECT_FALSE(packetValid(longer));
  EXPECT_FALSE(packetValid(Bytes{}));
  // Zeros can carry a matching sum, as the zeros vector shows, so a good sum alone must not make a
  // packet valid.
  EXPECT_FALSE(packetValid(Bytes{0x00, 0x00}));
}

struct FramingCase {
  const char* name;
  Bytes packet;
  Bytes framed;
};

void PrintTo(const FramingCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(SerialFraming, EscapesControlBytesAndRoundTrips) {
  const FramingCase& c = GetParam();
  EXPECT_EQ(frameSerial(c.packet), c.framed);
  SerialDeframer deframer;
  std::optional<Bytes> got;
  for (std::uint8_t b : c.framed) {
    // An escaped 0x03 inside the packet must not end the frame; only the last byte may.
    ASSERT_FALSE(got.has_value()) << "frame ended early";
    got = deframer.feed(b);
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, c.packet);
}

// 0x02, 0x03 and 0x10 gain a 0x10 in front, while 0x11 and 0xFF pass unchanged. An empty packet
// still yields a value, with no bytes in it.
INSTANTIATE_TEST_SUITE_P(
    Link, SerialFraming,
    ::testing::Values(
        FramingCase{"ping", {0x01, 0x10, 0x06, 0x60}, {0x02, 0x01, 0x10, 0x10, 0x06, 0x60, 0x03}},
        FramingCase{"all_control_bytes",
                    {0x02, 0x03, 0x10, 0x11},
                    {0x02, 0x10, 0x02, 0x10, 0x03, 0x10, 0x10, 0x11, 0x03}},
        FramingCase{"plain", {0x05, 0x20, 0xFF}, {0x02, 0x05, 0x20, 0xFF, 0x03}},
        FramingCase{"empty", {}, {0x02, 0x03}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialDeframer, IgnoresTextOutsideFramesAndDropsOversizedFrames) {
  SerialDeframer deframer;
  for (char ch : std::string_view("AT\r\nOK\r\n")) {
    EXPECT_FALSE(deframer.feed(static_cast<std::uint8_t>(ch)).has_value());
  }
  EXPECT_FALSE(deframer.inFrame());

  deframer.feed(kStx);
  // Goes five bytes past the limit; the same deframer must then still accept the next good frame.
  for (std::size_t i = 0; i < SerialDeframer::kMaxFrameBytes + 5; ++i) {
    deframer.feed(0x41);
  }
  EXPECT_FALSE(deframer.feed(kEtx).has_value());

  const Bytes next = frameSerial(Bytes{0x01, 0x10, 0x06, 0x60});
  std::optional<Bytes> got;
  for (std::uint8_t b : next) {
    got = deframer.feed(b);
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (Bytes{0x01, 0x10, 0x06, 0x60}));
}

}  // namespace
}  // namespace zelvox::link
