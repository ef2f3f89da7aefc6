#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvox::image {

// The program's copy of the first 8096 bytes of panel memory: offset n is panel
// address n. The model selector's index travels beside it (the 8097th byte of
// a .KVR file) and is never written by a transfer.
struct ConfigImage {
  static constexpr std::size_t kSize = 8096;

  std::array<std::uint8_t, kSize> bytes{};
  std::uint8_t model = 0;  // ImageModel: 0 = KVR 508 RF, 1 = KVR 510, 2 = KVR 518, 3 = KVR 518 NE

  std::uint8_t& operator[](std::size_t offset) { return bytes[offset]; }
  std::uint8_t operator[](std::size_t offset) const { return bytes[offset]; }

  // The bytes alone, for the layers below that read or write regions of them.
  operator std::span<std::uint8_t>() { return bytes; }
  operator std::span<const std::uint8_t>() const { return bytes; }

  friend bool operator==(const ConfigImage&, const ConfigImage&) = default;
};

// Panel memory is addressed 0..8191; the event log area 6144..8191 runs 96
// bytes past the end of the image.
inline constexpr std::size_t kPanelMemorySize = 8192;

}  // namespace zelvox::image
