#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/digit_pairs.h"

namespace zelvox::image {

// Value encodings of the configuration image. Multi-byte values are stored most
// significant part first; bit 0 is the least significant bit of a byte.

// Digit pairs (a decimal 0 stored as the nibble 0xA) are the panel's own
// encoding, shared with the link: see common/digit_pairs.h.
using common::DecodeDigitPair;
using common::EncodeDigitPair;

constexpr bool TestBit(std::uint8_t b, int n) {
  return ((b >> n) & 1U) != 0;
}
constexpr void SetBit(std::uint8_t& b, int n) {
  b = static_cast<std::uint8_t>(b | (1U << n));
}
constexpr void ClearBit(std::uint8_t& b, int n) {
  b = static_cast<std::uint8_t>(b & ~(1U << n));
}
constexpr void PutBit(std::uint8_t& b, int n, bool on) {
  if (on) {
    SetBit(b, n);
  } else {
    ClearBit(b, n);
  }
}

// Bitmaps. Items numbered from 1 (zones, user slots): item n is bit (n-1) mod 8
// of byte (n-1) div 8. Items numbered from 0 (event list entries): item i is bit
// i mod 8 of byte i div 8. `base` is the bitmap's first byte.
bool testItemBit(std::span<const std::uint8_t> image, std::size_t base, int item1);
void putItemBit(std::span<std::uint8_t> image, std::size_t base, int item1, bool on);
bool testIndexBit(std::span<const std::uint8_t> image, std::size_t base, int index0);
void putIndexBit(std::span<std::uint8_t> image, std::size_t base, int index0, bool on);

// Nibble i (0-based) of a field, high nibble of the first byte first.
std::uint8_t nibbleAt(std::span<const std::uint8_t> field, std::size_t i);
void putNibble(std::span<std::uint8_t> field, std::size_t i, std::uint8_t value);

// 16-bit number, high byte first.
std::uint16_t readU16(std::span<const std::uint8_t> image, std::size_t offset);
void writeU16(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t value);

// IPv4: four bytes, the first number of the dotted text at the lowest offset.
std::string readIpv4(std::span<const std::uint8_t> image, std::size_t offset);
// Cuts the text at every non-digit; each run of digits (an empty run as 0) gives
// one byte, the first run going to the first byte. Missing runs give 0, extra
// runs are ignored, numbers above 255 keep their low 8 bits.
void writeIpv4(std::span<std::uint8_t> image, std::size_t offset, std::string_view dotted);

// Text: single-byte (Windows-1252) characters padded with 0x00; a text as long as
// its field has no terminator. Reading drops every 0x00 byte of the field;
// writing cuts the text to the field's width and pads with 0x00.
std::string readText(std::span<const std::uint8_t> image, std::size_t offset, std::size_t width);
void writeText(std::span<std::uint8_t> image, std::size_t offset, std::size_t width,
               std::string_view text);

// Digit text (SIM PIN, 4 bytes): reading shows each ASCII digit as itself and any
// other byte as '0'; writing stores the text's characters and fills the rest with '0'.
std::string readDigitText(std::span<const std::uint8_t> image, std::size_t offset,
                          std::size_t width);
void writeDigitText(std::span<std::uint8_t> image, std::size_t offset, std::size_t width,
                    std::string_view text);

// Time of day: an hour byte (0-23) followed by a minute byte (0-59).
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};
// True when the two bytes at offset form a valid time of day.
bool isValidTime(std::span<const std::uint8_t> image, std::size_t offset);
void writeTime(std::span<std::uint8_t> image, std::size_t offset, TimeOfDay t);

}  // namespace zelvox::image
