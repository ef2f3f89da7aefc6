#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/config_image.h"
#include "link/engine/planned_blocks.h"

namespace zelvox::link {

// Bytes of a panel's memory known address by address: what was read from the
// panel, or written to it and read back. An address not stored is unknown.
class PanelMemoryRecord {
 public:
  static constexpr std::size_t kSize = image::kPanelMemorySize;

  void clear() { known_.reset(); }
  bool empty() const { return known_.none(); }
  void store(std::size_t address, std::span<const std::uint8_t> bytes);
  void forget(std::size_t address, std::size_t length);
  bool knows(const PlannedBlock& block) const;
  std::optional<std::uint8_t> at(std::size_t address) const;
  // Every byte of the block is known and equals `bytes`.
  bool holds(const PlannedBlock& block, std::span<const std::uint8_t> bytes) const;

  // A file's worth: "ZVPM1", then 8192 bytes, then the known-address bits (one
  // bit per address, lowest address in bit 0 of the first byte).
  std::vector<std::uint8_t> toBytes() const;
  static std::optional<PanelMemoryRecord> fromBytes(std::span<const std::uint8_t> data);

 private:
  std::array<std::uint8_t, kSize> bytes_{};
  std::bitset<kSize> known_;
};

}  // namespace zelvox::link
