#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "messages/name_grid_texts.h"

namespace zelvox::messages {

// The configuration image's bytes (offset n is panel address n); the message
// area does not need the rest of the image.
using ImageBytes = std::span<const std::uint8_t>;
using MutableImageBytes = std::span<std::uint8_t>;

// The message area: keypad texts in 16-byte slots, image offsets 0x0800-0x140F.
inline constexpr std::size_t kMessageAreaOffset = 0x0800;
inline constexpr std::size_t kMessageAreaSize = 3088;
// The upload stops one byte short: the last byte is padding of the last slot.
inline constexpr std::size_t kMessageUploadSize = 3087;
inline constexpr std::size_t kMessageSlotSize = 16;

inline constexpr std::size_t kZoneNamesOffset = 0x0800;     // 64 slots
inline constexpr std::size_t kUserNamesOffset = 0x0C00;     // 64 slots
inline constexpr std::size_t kAutoUserNameOffset = 0x1000;  // 1 slot
inline constexpr std::size_t kDeviceNamesOffset = 0x1010;   // 16 slots
inline constexpr std::size_t kPgmNamesOffset = 0x1110;      // 16 slots
inline constexpr std::size_t kPanicSFNamesOffset = 0x1210;  // 16 slots
inline constexpr std::size_t kFireSFNamesOffset = 0x1310;   // 16 slots

// Reads n keypad bytes at offset and returns the screen text (Windows-1252),
// always n characters: padding and bytes the keypad cannot show read as spaces.
// Bytes past the end of the image read as spaces too.
std::string MensagemParaTela(ImageBytes image, std::size_t offset, std::size_t n = kNameTextMax);

// Writes a screen text (Windows-1252) into the 16-byte slot at offset as keypad
// bytes and zeroes the rest of the slot. Only the first 14 characters are
// written, so a slot always ends with zero bytes and never spills into the next.
void MensagemParaTeclado(MutableImageBytes image, std::size_t offset, std::string_view text);

// Message area -> name grids (every list except SGNamePGM, which the image does
// not load). Only the texts change; labels and headers stay.
void ShowMessages(ImageBytes image, NameGridTexts& names);

// Name grids -> message area. The automatic user's slot always receives
// "Automática", whatever row 65 of the user list holds. A row missing from a
// list writes an empty slot.
void UpdateMessages(const NameGridTexts& names, MutableImageBytes image);

}  // namespace zelvox::messages
