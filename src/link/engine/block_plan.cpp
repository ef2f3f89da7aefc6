/*
 * Cuts a length into equal blocks and gives any remainder a shorter extra block at the end.
 */
#include "link/engine/block_plan.h"

namespace zelvox::link {

BlockPlan PlanBlocks(std::int32_t length, bool tcpConnected) {
  BlockPlan p;
  p.LastBlockIndex = 0;
  p.BlockSize = tcpConnected ? 189 : 32;
  if (length < 1) {
    length = 1;
  }
  if (length > p.BlockSize) {
    p.BlockCount = length / p.BlockSize;
  } else {
    p.BlockCount = 1;
    p.BlockSize = length;
  }
  // 100 bytes on the modem make 3 blocks of 32, then 4 bytes at index 3.
  p.LastBlockSize = length % p.BlockSize;
  if (p.LastBlockSize > 0) {
    p.LastBlockIndex = p.BlockCount;
    ++p.BlockCount;
  }
  return p;
}

}  // namespace zelvox::link
