#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zelvox::link {

// A packet or frame as it travels: plain bytes.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace zelvox::link
