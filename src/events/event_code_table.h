#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvox::events {

// The report code table: one byte per internal event, event r (1-187) at image
// offset 0x1700 + r - 1. The five bytes after it belong to the same 192-byte
// region, which a .CEF file carries but the panel transfers do not.
inline constexpr std::size_t kEventCodeCount = 187;
inline constexpr std::size_t kEventCodeOffset = 0x1700;
inline constexpr std::size_t kEventCodeRegionSize = 192;

// Name of event r (1-187) as the "Evento" column shows it, Windows-1252
// ("Desativação pelo usuário 01" ... "Reset de data e hora"). Empty for any
// other r, as entry 0 of the list.
std::string EvInternos(std::size_t row);

// Factory default report code of event r (1-187); 0 for any other r.
std::uint8_t defaultEventCode(std::size_t row);

// The functions below work on the configuration image's bytes (offset n is panel
// address n); a ConfigImage converts to them. Bytes past the end of a shorter span
// read as 0 and are not written.

// Writes the 187 factory default codes into image bytes 0x1700-0x17BA.
void writeDefaultEventCodes(std::span<std::uint8_t> image);

// Code of event r (1-187) in the image, and its update; other r: 0 / no change.
std::uint8_t eventCode(std::span<const std::uint8_t> image, std::size_t row);
void setEventCode(std::span<std::uint8_t> image, std::size_t row, std::uint8_t code);

// A code as the "Código" column shows it: two upper-case hexadecimal digits.
std::string eventCodeText(std::uint8_t code);

// A character the code editor accepts: 0-9, A-F, a-f.
bool isEventCodeChar(char c);

// The code editor's text as a code: one or two hexadecimal digits ("A" is
// 0x0A, "f" 0x0F). Empty text or anything else gives no value, and the cell
// keeps its code.
std::optional<std::uint8_t> parseEventCodeText(std::string_view text);

}  // namespace zelvox::events
