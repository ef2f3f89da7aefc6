#pragma once

#include <array>
#include <cstdint>

namespace zelvox::messages {

// The keypad shows plain ASCII plus 30 accented letters and symbols at its own
// code points 0x7E-0x97 and 0x9E-0xA1. Each pair maps a Windows-1252 screen
// character to its keypad byte.
struct KeypadPair {
  std::uint8_t screen;
  std::uint8_t keypad;
};

inline constexpr std::array<KeypadPair, 30> kKeypadPairs{{
    {0xE2, 0x7E},  // â
    {0xE3, 0x7F},  // ã
    {0xE1, 0x80},  // á
    {0xE0, 0x81},  // à
    {0xEA, 0x82},  // ê
    {0xE9, 0x83},  // é
    {0xED, 0x84},  // í
    {0xF4, 0x85},  // ô
    {0xF3, 0x86},  // ó
    {0xF5, 0x87},  // õ
    {0xFA, 0x88},  // ú
    {0xFC, 0x89},  // ü
    {0xE7, 0x8A},  // ç
    {0xC1, 0x8B},  // Á
    {0xC0, 0x8C},  // À
    {0xC3, 0x8D},  // Ã
    {0xC2, 0x8E},  // Â
    {0xC9, 0x8F},  // É
    {0xCA, 0x90},  // Ê
    {0xCD, 0x91},  // Í
    {0xD3, 0x92},  // Ó
    {0xD4, 0x93},  // Ô
    {0xD5, 0x94},  // Õ
    {0xDA, 0x95},  // Ú
    {0xDC, 0x96},  // Ü
    {0xC7, 0x97},  // Ç
    {0xB0, 0x9E},  // °
    {0xB9, 0x9F},  // ¹
    {0xB2, 0xA0},  // ²
    {0xB3, 0xA1},  // ³
}};

// Keypad byte for a screen character: its pair's keypad byte, or the
// character's own code when it has no pair.
constexpr std::uint8_t keypadFromScreen(std::uint8_t screen) {
  for (const KeypadPair& p : kKeypadPairs) {
    if (p.screen == screen)
      return p.keypad;
  }
  return screen;
}

// Screen character for a keypad byte: a space for bytes the keypad cannot show
// (below 0x20, above 0xA7), the paired character, or the byte itself.
constexpr std::uint8_t screenFromKeypad(std::uint8_t keypad) {
  if (keypad < 0x20 || keypad > 0xA7)
    return ' ';
  for (const KeypadPair& p : kKeypadPairs) {
    if (p.keypad == keypad)
      return p.screen;
  }
  return keypad;
}

}  // namespace zelvox::messages
