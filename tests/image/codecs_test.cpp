/*
 * Checks the small codecs that turn editor values into image bytes and back: digit pairs, bits,
 * nibbles, 16-bit numbers, IPv4 addresses, texts and times. Each test calls the codecs on arrays
 * written out by hand and compares whole arrays, so a write that strays beyond its field shows up
 * as well. The cases share no state and can run in any order. Where input is short, long or
 * malformed, the expected bytes fix what is stored in its place.
 */
#include "image/codecs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvox::image {
namespace {

// The two directions work on each nibble separately: encoding turns 0 into A, decoding turns A
// into 0, and other nibbles pass unchanged.
TEST(DigitPair, EncodeAndDecodeReplaceOnlyTheirNibble) {
  struct Case {
    std::uint8_t in, encoded, decoded;
  };
  // Both results are worked out from the first column, not from one another. For 0x40 the 4 stays
  // and the 0 becomes A, which gives 0x4A; decoding 0x40 finds no A and leaves it alone.
  const Case cases[] = {
      {0x00, 0xAA, 0x00}, {0x40, 0x4A, 0x40}, {0x1B, 0x1B, 0x1B}, {0xAA, 0xAA, 0x00},
      {0x4A, 0x4A, 0x40}, {0x0A, 0xAA, 0x00}, {0x1A, 0x1A, 0x10}, {0x05, 0xA5, 0x05},
      {0xFF, 0xFF, 0xFF}, {0xA0, 0xAA, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.in));
    EXPECT_EQ(EncodeDigitPair(c.in), c.encoded);
    EXPECT_EQ(DecodeDigitPair(c.in), c.decoded);
  }
  // Inverses for every nibble other than 0 and 0xA; a hex A reads back as 0.
  for (int b = 0; b < 256; ++b) {
    const int hi = b >> 4, lo = b & 0x0F;
    const auto v = static_cast<std::uint8_t>(b);
    if (hi != 0 && hi != 0xA && lo != 0 && lo != 0xA) {
      EXPECT_EQ(DecodeDigitPair(EncodeDigitPair(v)), v);
    }
  }
  // Encoding leaves the A of 0x1A as it is, so decoding cannot tell it from an encoded 0 and gives
  // 0x10.
  EXPECT_EQ(DecodeDigitPair(EncodeDigitPair(0x1A)), 0x10);
}

TEST(Bits, SetAndClearTouchOnlyTheirBit) {
  for (int b = 0; b < 256; ++b) {
    for (int n = 0; n < 8; ++n) {
      auto set = static_cast<std::uint8_t>(b);
      auto clear = static_cast<std::uint8_t>(b);
      SetBit(set, n);
      ClearBit(clear, n);
      EXPECT_EQ(set, b | (1 << n));
      EXPECT_EQ(clear, b & ~(1 << n));
      EXPECT_TRUE(TestBit(set, n));
      EXPECT_FALSE(TestBit(clear, n));
    }
  }
}

TEST(Bits, BitmapItemsCountFromOneAndIndexesFromZero) {
  std::array<std::uint8_t, 8> map{};
  putItemBit(map, 0, 1, true);    // item 1: bit 0 of byte 0
  putItemBit(map, 0, 9, true);    // item 9: bit 0 of byte 1
  putItemBit(map, 0, 48, true);   // item 48: bit 7 of byte 5
  putIndexBit(map, 0, 39, true);  // index 39: bit 7 of byte 4
  EXPECT_EQ(map, (std::array<std::uint8_t, 8>{0x01, 0x01, 0, 0, 0x80, 0x80, 0, 0}));
  EXPECT_TRUE(testItemBit(map, 0, 48));
  // Item 47 is bit 6 of byte 5, right beside the bit set for item 48, so a count that is off by
  // one fails here.
  EXPECT_FALSE(testItemBit(map, 0, 47));
  putItemBit(map, 0, 9, false);
  EXPECT_EQ(map[1], 0);
}

// Nibble n lies in byte n / 2, and an even n is the high half. Nibble 1 is thus the low half of
// 0x12 (giving 0x1F) and nibble 2 the high half of 0x34 (giving 0xA4).
TEST(Nibbles, HighNibbleFirst) {
  std::array<std::uint8_t, 2> field{0x12, 0x34};
  EXPECT_EQ(nibbleAt(field, 0), 1);
  EXPECT_EQ(nibbleAt(field, 3), 4);
  putNibble(field, 1, 0xF);
  putNibble(field, 2, 0xA);
  EXPECT_EQ(field, (std::array<std::uint8_t, 2>{0x1F, 0xA4}));
}

TEST(NumberCodecs, U16HighByteFirst) {
  std::array<std::uint8_t, 2> field{};
  writeU16(field, 0, 9009);
  // 9009 is 0x23 * 256 + 0x31, that is 8960 + 49.
  EXPECT_EQ(field, (std::array<std::uint8_t, 2>{0x23, 0x31}));
  EXPECT_EQ(readU16(field, 0), 9009);
}

TEST(NumberCodecs, Ipv4FromDottedText) {
  struct Case {
    std::string text;
    std::array<std::uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {"192.168.1.100", {192, 168, 1, 100}},
      {"0.0.0.0", {0, 0, 0, 0}},
      {"10..3.4", {10, 0, 3, 4}},      // an empty run counts as 0
      {"1.2", {1, 2, 0, 0}},           // missing runs give 0
      {"1.2.3.4.5", {1, 2, 3, 4}},     // extra runs are ignored
      {"256.300.1.1", {0, 44, 1, 1}},  // low 8 bits of a too large number
      {" 7. 8 .9.10", {0, 7, 0, 8}},   // every non-digit cuts, so " 8" is an empty run and 8
      {"", {0, 0, 0, 0}},
      {"99999999999999999999.1.1.1", {255, 1, 1, 1}},  // 10^20 - 1 = 255 mod 256, no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The 0xEE bytes on both sides of the four address bytes must survive the write.
    std::array<std::uint8_t, 6> image{0xEE, 0, 0, 0, 0, 0xEE};
    writeIpv4(image, 1, c.text);
    EXPECT_EQ(image[0], 0xEE);
    EXPECT_EQ(image[5], 0xEE);
    EXPECT_EQ((std::array<std::uint8_t, 4>{image[1], image[2], image[3], image[4]}), c.bytes);
  }
  const std::array<std::uint8_t, 4> addr{192, 168, 1, 100};
  EXPECT_EQ(readIpv4(addr, 0), "192.168.1.100");
}

TEST(TextCodecs, TextsArePaddedAndReadWithoutZeros) {
  std::vector<std::uint8_t> image(6, 0xEE);
  writeText(image, 1, 4, "ab");
  EXPECT_EQ(image, (std::vector<std::uint8_t>{0xEE, 'a', 'b', 0, 0, 0xEE}));
  writeText(image, 1, 4, "abcdef");  // cut to the field
  EXPECT_EQ(image, (std::vector<std::uint8_t>{0xEE, 'a', 'b', 'c', 'd', 0xEE}));
  EXPECT_EQ(readText(image, 1, 4), "abcd");
  // A zero inside the field is skipped and does not end the text, so the letters after it are
  // still read.
  const std::vector<std::uint8_t> gap{'a', 'b', 'c', 0, 'd', 'e', 0, 0};
  EXPECT_EQ(readText(gap, 0, 8), "abcde");
  const std::vector<std::uint8_t> accented{0xC7, 0xE3, 0};  // Windows-1252 passes as bytes
  EXPECT_EQ(readText(accented, 0, 3), "\xC7\xE3");
}

TEST(TextCodecs, DigitTextsShowNonDigitsAsZeroAndFillWithZeros) {
  const std::vector<std::uint8_t> junk{0xFF, '7', 0x00, 'x'};
  EXPECT_EQ(readDigitText(junk, 0, 4), "0700");
  // The field starts as 0xFF so that the padding seen afterwards must have been written.
  std::vector<std::uint8_t> pin(4, 0xFF);
  writeDigitText(pin, 0, 4, "12");
  EXPECT_EQ(pin, (std::vector<std::uint8_t>{'1', '2', '0', '0'}));
  writeDigitText(pin, 0, 4, "");
  EXPECT_EQ(pin, (std::vector<std::uint8_t>{'0', '0', '0', '0'}));
}

TEST(TimeCodecs, ValidTimesAndWrite) {
  struct Case {
    std::uint8_t h, m;
    bool valid;
  };
  // The bytes are plain binary: 0x19 is hour 25 and therefore refused, not 19 in digit pairs.
  const Case cases[] = {{0, 0, true},    {23, 59, true},      {24, 0, false},
                        {12, 60, false}, {0xFF, 0xFF, false}, {0x19, 0, false}};
  for (const Case& c : cases) {
    const std::array<std::uint8_t, 2> t{c.h, c.m};
    EXPECT_EQ(isValidTime(t, 0), c.valid) << int(c.h) << ":" << int(c.m);
  }
  std::array<std::uint8_t, 2> t{};
  writeTime(t, 0, {12, 30});
  EXPECT_EQ(t, (std::array<std::uint8_t, 2>{0x0C, 0x1E}));
}

}  // namespace
}  // namespace zelvox::image
