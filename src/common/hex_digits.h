#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvox::common {

// Hexadecimal digits as the panel's texts write them: upper case on output, either
// case on input.

inline constexpr char kHexDigitsUpper[] = "0123456789ABCDEF";

// Value of one digit 0-9, A-F or a-f; nullopt for any other character.
constexpr std::optional<std::uint8_t> hexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F')
    return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f')
    return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// The upper-case digit of a value 0-15 (only its low nibble counts).
constexpr char hexDigit(std::uint8_t nibble) {
  return kHexDigitsUpper[nibble & 0x0F];
}

// A byte as two upper-case digits: 0x1E -> "1E".
inline std::string hexPair(std::uint8_t b) {
  return {hexDigit(static_cast<std::uint8_t>(b >> 4)), hexDigit(b)};
}

}  // namespace zelvox::common
