#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelvox::link {

// A range of panel memory that a transfer command moves.
struct MemoryRange {
  std::uint16_t address = 0;
  std::int32_t length = 0;
};

// One block of a transfer's plan: where it starts and how long it is.
struct PlannedBlock {
  std::uint16_t address = 0;
  std::int32_t length = 0;
  std::int32_t end() const { return address + length; }  // one past the last byte
  friend bool operator==(const PlannedBlock&, const PlannedBlock&) = default;
};

// The blocks PlanBlocks cuts the ranges into, range after range, in order.
std::vector<PlannedBlock> plannedBlocks(std::span<const MemoryRange> ranges, bool tcpConnected);

// "0x0200-0x023F": the block's first and last address.
std::string blockText(const PlannedBlock& block);
// The blocks' texts joined by ", ".
std::string blockList(std::span<const PlannedBlock> blocks);

}  // namespace zelvox::link
