/*
 * Reads and writes single values inside the panel image at offsets the caller supplies. The bitmap
 * functions numbered from 1 shift the item down by one and hand over to the pair numbered from 0,
 * which works out byte and bit. No function checks bounds, so the caller must ensure that offset
 * plus width fits the span. The bit and nibble writers keep the other bits of the byte they share.
 */
#include "image/codecs.h"

namespace zelvox::image {

bool testItemBit(std::span<const std::uint8_t> image, std::size_t base, int item1) {
  // Item 10 becomes index 9, bit 1 of the bitmap's second byte. Items must start at 1: item 0
  // would turn into -1 and, as an unsigned index, point far outside the image.
  return testIndexBit(image, base, item1 - 1);
}

void putItemBit(std::span<std::uint8_t> image, std::size_t base, int item1, bool on) {
  putIndexBit(image, base, item1 - 1, on);
}

bool testIndexBit(std::span<const std::uint8_t> image, std::size_t base, int index0) {
  const auto i = static_cast<std::size_t>(index0);
  return TestBit(image[base + i / 8], static_cast<int>(i % 8));
}

void putIndexBit(std::span<std::uint8_t> image, std::size_t base, int index0, bool on) {
  const auto i = static_cast<std::size_t>(index0);
  PutBit(image[base + i / 8], static_cast<int>(i % 8), on);
}

std::uint8_t nibbleAt(std::span<const std::uint8_t> field, std::size_t i) {
  const std::uint8_t b = field[i / 2];
  return static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F);
}

void putNibble(std::span<std::uint8_t> field, std::size_t i, std::uint8_t value) {
  std::uint8_t& b = field[i / 2];
  // Without this mask a value above 15 would spill into the high nibble when i is odd.
  value &= 0x0F;
  if (i % 2 == 0) {
    b = static_cast<std::uint8_t>((b & 0x0F) | (value << 4));
  } else {
    b = static_cast<std::uint8_t>((b & 0xF0) | value);
  }
}

std::uint16_t readU16(std::span<const std::uint8_t> image, std::size_t offset) {
  return static_cast<std::uint16_t>((image[offset] << 8) | image[offset + 1]);
}

void writeU16(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t value) {
  image[offset] = static_cast<std::uint8_t>(value >> 8);
  image[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::string readIpv4(std::span<const std::uint8_t> image, std::size_t offset) {
  std::string out;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0)
      out += '.';
    out += std::to_string(image[offset + i]);
  }
  return out;
}

void writeIpv4(std::span<std::uint8_t> image, std::size_t offset, std::string_view dotted) {
  std::array<unsigned, 4> parts{};
  std::size_t part = 0;
  for (char c : dotted) {
    if (part >= parts.size())
      break;
    if (c >= '0' && c <= '9') {
      // Only the low 8 bits count, so keep the running value small.
      parts[part] = (parts[part] * 10 + static_cast<unsigned>(c - '0')) % 256;
    } else {
      // A separator ends the run even if it is empty, so "10..5" is stored as 10, 0, 5, 0.
      ++part;
    }
  }
  for (std::size_t i = 0; i < 4; ++i)
    image[offset + i] = static_cast<std::uint8_t>(parts[i]);
}

std::string readText(std::span<const std::uint8_t> image, std::size_t offset, std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint8_t b = image[offset + i];
    if (b != 0)
      out += static_cast<char>(b);
  }
  return out;
}

void writeText(std::span<std::uint8_t> image, std::size_t offset, std::size_t width,
               std::string_view text) {
  for (std::size_t i = 0; i < width; ++i) {
    image[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
  }
}

std::string readDigitText(std::span<const std::uint8_t> image, std::size_t offset,
                          std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint8_t b = image[offset + i];
    out += (b >= '0' && b <= '9') ? static_cast<char>(b) : '0';
  }
  return out;
}

void writeDigitText(std::span<std::uint8_t> image, std::size_t offset, std::size_t width,
                    std::string_view text) {
  for (std::size_t i = 0; i < width; ++i) {
    image[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : '0';
  }
}

bool isValidTime(std::span<const std::uint8_t> image, std::size_t offset) {
  // The bytes are unsigned, so testing the upper limits is enough: 23:59 passes, 24:00 does not.
  return image[offset] <= 23 && image[offset + 1] <= 59;
}

void writeTime(std::span<std::uint8_t> image, std::size_t offset, TimeOfDay t) {
  image[offset] = static_cast<std::uint8_t>(t.hour);
  image[offset + 1] = static_cast<std::uint8_t>(t.minute);
}

}  // namespace zelvox::image
