/*
 * Cuts memory ranges into the blocks of a transfer and writes blocks as address text for notices.
 * Ranges shorter than one byte add no block.
 */
#include "link/engine/planned_blocks.h"

#include "common/hex_digits.h"
#include "link/engine/block_plan.h"

namespace zelvox::link {

std::vector<PlannedBlock> plannedBlocks(std::span<const MemoryRange> ranges, bool tcpConnected) {
  std::vector<PlannedBlock> blocks;
  for (const MemoryRange& r : ranges) {
    if (r.length < 1) {
      continue;
    }
    const BlockPlan plan = PlanBlocks(r.length, tcpConnected);
    for (std::int32_t i = 0; i < plan.BlockCount; ++i) {
      // Block i starts i full block sizes into the range; its length comes from the plan, since
      // blocks need not be equally long.
      blocks.push_back(
          {static_cast<std::uint16_t>(r.address + i * plan.BlockSize), plan.lengthOf(i)});
    }
  }
  return blocks;
}

std::string blockText(const PlannedBlock& block) {
  auto address = [](int a) {
    return "0x" + common::hexPair(static_cast<std::uint8_t>(a >> 8)) +
           common::hexPair(static_cast<std::uint8_t>(a));
  };
  // A block at 0x0200 of 64 bytes ends at 0x0240, so its last address is 0x023F.
  return address(block.address) + "-" + address(block.end() - 1);
}

std::string blockList(std::span<const PlannedBlock> blocks) {
  std::string text;
  for (const PlannedBlock& b : blocks) {
    text += (text.empty() ? "" : ", ") + blockText(b);
  }
  return text;
}

}  // namespace zelvox::link
