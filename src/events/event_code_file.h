#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "events/file_result.h"

namespace zelvox::events {

// A .CEF file: 256 bytes, no header. Bytes 0-191 are image bytes 0x1700-0x17BF
// (the 187 codes and the five bytes after them); bytes 192-255 are reserved.
// The staging buffer carries the reserved bytes of the last file opened in this
// run into the next save (zero until a file is opened).
struct CefStaging {
  static constexpr std::size_t kSize = 256;
  static constexpr std::size_t kImagePart = 192;

  std::array<std::uint8_t, kSize> bytes{};

  friend bool operator==(const CefStaging&, const CefStaging&) = default;
};

// The image is the configuration image's bytes (offset n is panel address n); a
// ConfigImage converts to them. Of a shorter span only the bytes it holds are read
// or written; the rest of the region reads as 0.

// Reads the first 256 bytes into the staging buffer and copies bytes 0-191 into
// the image. A shorter or unreadable file changes neither.
FileResult loadCef(const std::filesystem::path& path, std::span<std::uint8_t> image,
                   CefStaging& staging);

// The 256 bytes a save would write: image bytes 0x1700-0x17BF, then the
// staging buffer's reserved bytes.
std::array<std::uint8_t, CefStaging::kSize> cefBytes(std::span<const std::uint8_t> image,
                                                     const CefStaging& staging);

// Copies image bytes 0x1700-0x17BF into the staging buffer and writes its 256
// bytes to a temporary file renamed over the target.
FileResult saveCef(const std::filesystem::path& path, std::span<const std::uint8_t> image,
                   CefStaging& staging);

}  // namespace zelvox::events
