#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "image/config_image.h"

namespace zelvox::image {

// A .KVR file is the 8096 image bytes followed by the ImageModel byte; bytes
// after the 8097th are ignored on reading.
inline constexpr std::size_t kKvrFileSize = ConfigImage::kSize + 1;

enum class KvrError {
  None,
  CannotOpen,   // missing, unreadable or a folder
  TooShort,     // fewer than 8097 bytes
  CannotWrite,  // the new file could not be written; the old one is intact
};

struct KvrResult {
  KvrError error = KvrError::None;
  std::string message;  // text for the user (UTF-8), naming the file; empty on success

  bool ok() const { return error == KvrError::None; }
  explicit operator bool() const { return ok(); }
};

// The file's 8097 bytes for the image and its ImageModel.
std::array<std::uint8_t, kKvrFileSize> kvrBytes(const ConfigImage& image);

// Reads a configuration file into image and ImageModel. On any error the image
// is left exactly as it was.
KvrResult loadKvr(const std::filesystem::path& path, ConfigImage& image);

// Writes image and ImageModel to a temporary file beside path and renames it
// over path, so a failure never loses the existing file.
KvrResult saveKvr(const std::filesystem::path& path, const ConfigImage& image);

}  // namespace zelvox::image
