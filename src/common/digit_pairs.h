#pragma once

#include <cstdint>

namespace zelvox::common {

// Digit pairs: a decimal 0 is stored as the nibble 0xA, and the nibble 0 ends a
// digit string. EncodeDigitPair replaces every 0 nibble by 0xA, DecodeDigitPair
// every 0xA nibble by 0; other nibbles pass unchanged (so a hex digit A written
// through EncodeDigitPair reads back as 0).
constexpr std::uint8_t EncodeDigitPair(std::uint8_t b) {
  std::uint8_t hi = static_cast<std::uint8_t>(b >> 4);
  std::uint8_t lo = static_cast<std::uint8_t>(b & 0x0F);
  if (hi == 0)
    hi = 0xA;
  if (lo == 0)
    lo = 0xA;
  return static_cast<std::uint8_t>((hi << 4) | lo);
}

constexpr std::uint8_t DecodeDigitPair(std::uint8_t b) {
  std::uint8_t hi = static_cast<std::uint8_t>(b >> 4);
  std::uint8_t lo = static_cast<std::uint8_t>(b & 0x0F);
  if (hi == 0xA)
    hi = 0;
  if (lo == 0xA)
    lo = 0;
  return static_cast<std::uint8_t>((hi << 4) | lo);
}

}  // namespace zelvox::common
