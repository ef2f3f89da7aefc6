#pragma once

#include <cstdint>

namespace zelvox::link {

// How a range of panel memory is cut into blocks (PlanBlocks). Block i starts at
// address + i * BlockSize and is BlockSize long, except block LastBlockIndex
// (when not 0), which is LastBlockSize long.
struct BlockPlan {
  std::int32_t BlockSize = 0;
  std::int32_t BlockCount = 0;
  std::int32_t LastBlockIndex = 0;
  std::int32_t LastBlockSize = 0;

  std::int32_t lengthOf(std::int32_t i) const {
    return (LastBlockIndex != 0 && i == LastBlockIndex) ? LastBlockSize : BlockSize;
  }
  friend bool operator==(const BlockPlan&, const BlockPlan&) = default;
};

// Full blocks are 189 bytes over TCP and 32 on the modem; length is at least 1.
BlockPlan PlanBlocks(std::int32_t length, bool tcpConnected);

}  // namespace zelvox::link
