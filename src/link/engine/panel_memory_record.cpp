/*
 * Keeps a copy of panel memory in bytes_ beside one bit per address in known_ that says whether
 * the copy counts. Forgetting or clearing touches the bits alone, so the readers test known_
 * before they use a byte. toBytes() and fromBytes() carry both arrays in one fixed layout.
 */
#include "link/engine/panel_memory_record.h"

#include <algorithm>
#include <string_view>

namespace zelvox::link {

namespace {
constexpr std::string_view kMagic = "ZVPM1";
}

void PanelMemoryRecord::store(std::size_t address, std::span<const std::uint8_t> bytes) {
  // Bytes that would fall past the end of the memory are dropped, the rest are stored.
  for (std::size_t k = 0; k < bytes.size() && address + k < kSize; ++k) {
    bytes_[address + k] = bytes[k];
    known_.set(address + k);
  }
}

void PanelMemoryRecord::forget(std::size_t address, std::size_t length) {
  for (std::size_t a = address; a < address + length && a < kSize; ++a) {
    known_.reset(a);
  }
}

// One unknown address makes the whole block unknown, as does an empty block or one that runs past
// the memory.
bool PanelMemoryRecord::knows(const PlannedBlock& block) const {
  if (block.length < 1 || static_cast<std::size_t>(block.end()) > kSize) {
    return false;
  }
  for (std::size_t a = block.address; a < static_cast<std::size_t>(block.end()); ++a) {
    if (!known_.test(a)) {
      return false;
    }
  }
  return true;
}

std::optional<std::uint8_t> PanelMemoryRecord::at(std::size_t address) const {
  if (address >= kSize || !known_.test(address)) {
    return std::nullopt;
  }
  return bytes_[address];
}

bool PanelMemoryRecord::holds(const PlannedBlock& block,
                              std::span<const std::uint8_t> bytes) const {
  // knows() comes first because it also proves the block lies inside bytes_, which the comparison
  // below relies on.
  if (!knows(block) || bytes.size() != static_cast<std::size_t>(block.length)) {
    return false;
  }
  return std::equal(bytes.begin(), bytes.end(), bytes_.begin() + block.address);
}

std::vector<std::uint8_t> PanelMemoryRecord::toBytes() const {
  std::vector<std::uint8_t> out(kMagic.size() + kSize + kSize / 8, 0);
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  std::copy(bytes_.begin(), bytes_.end(), out.begin() + static_cast<std::ptrdiff_t>(kMagic.size()));
  const std::size_t bits = kMagic.size() + kSize;
  for (std::size_t i = 0; i < kSize; ++i) {
    if (known_.test(i)) {
      // Address 10 sets bit 2 of the second bit byte: 10 / 8 = 1, 10 % 8 = 2.
      out[bits + i / 8] = static_cast<std::uint8_t>(out[bits + i / 8] | (1U << (i % 8)));
    }
  }
  return out;
}

std::optional<PanelMemoryRecord> PanelMemoryRecord::fromBytes(std::span<const std::uint8_t> data) {
  // The exact size is checked before the magic is compared, so short data is refused without
  // reading past its end.
  if (data.size() != kMagic.size() + kSize + kSize / 8 ||
      !std::equal(kMagic.begin(), kMagic.end(), data.begin())) {
    return std::nullopt;
  }
  PanelMemoryRecord r;
  const auto bytes = data.subspan(kMagic.size(), kSize);
  std::copy(bytes.begin(), bytes.end(), r.bytes_.begin());
  const auto bits = data.subspan(kMagic.size() + kSize);
  for (std::size_t i = 0; i < kSize; ++i) {
    if ((bits[i / 8] >> (i % 8)) & 1U) {
      r.known_.set(i);
    }
  }
  return r;
}

}  // namespace zelvox::link
