/*
 * Converts text between UTF-8 and Windows-1252, using Unicode code points as the middle step. Both
 * directions share kHighControls for bytes 0x80-0x9F, so any byte turned into UTF-8 comes back
 * unchanged.
 */
#include "messages/cp1252.h"

#include <array>
#include <cstdint>

namespace zelvox::messages {
namespace {

// Unicode code points of Windows-1252 bytes 0x80-0x9F; the rest of the page is
// the same as Latin-1. Undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F)
    return kHighControls[byte - 0x80];
  return byte;
}

char byteFor(char32_t cp) {
  // 0x80-0x9F is left out because those code points are not all bytes of the page: 0x81 is found
  // in the table, while 0x80 is not and becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp)
      return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Stops at three bytes because codePointOf yields nothing above 0x2122. For example, 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string cp1252FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    }
    // A length of 0 marks a byte that cannot start a sequence. The bounds test comes first so that
    // a cut-off sequence at the end is not read past the string.
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto cont = static_cast<std::uint8_t>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
      } else {
        // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 0xE9.
        cp = (cp << 6) | (cont & 0x3F);
      }
    }
    if (!valid) {
      out.push_back('?');
      // Skipping one byte keeps a good character after a broken lead: E2 41 becomes "?A".
      ++i;  // resynchronise on the next byte
      continue;
    }
    out.push_back(byteFor(cp));
    i += length;
  }
  return out;
}

std::string utf8FromCp1252(std::string_view cp1252) {
  std::string out;
  // A starting size, not a limit: byte 0x80 alone needs three bytes, and the string grows when
  // required.
  out.reserve(cp1252.size() * 2);
  for (const char c : cp1252)
    appendUtf8(out, codePointOf(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace zelvox::messages
