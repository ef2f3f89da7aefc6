#pragma once

// replyPacket: a panel's reply as it travels, its length byte, the reply code, the data and
// the checksum, for scripted peers that answer without the simulator's panel core.
//
//   peer.send(*link::buildDataFrame(fakes::replyPacket(0x92, blockBytes)));

#include <cstdint>

#include "link/bytes.h"
#include "link/checksum.h"

namespace zelvox::fakes {

inline link::Bytes replyPacket(std::uint8_t code, link::ByteView data = {}) {
  link::Bytes p;
  p.reserve(data.size() + 4);
  p.push_back(static_cast<std::uint8_t>(data.size() + 1));
  p.push_back(code);
  p.insert(p.end(), data.begin(), data.end());
  link::appendChecksum(p);
  return p;
}

}  // namespace zelvox::fakes
