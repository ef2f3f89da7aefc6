#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelvox::sim {

// One readable line for the simulator's log: what the packet is, its main fields and its
// bytes in hex (long packets are cut after 24 bytes). Accepts any bytes, however malformed.
std::string describePacket(std::span<const std::uint8_t> packet);

// A relay frame that is dropped, by its size and type only: its bytes may hold a login.
std::string describeIgnoredFrame(std::span<const std::uint8_t> frame);

// Bytes as upper-case hex pairs separated by spaces, at most maxBytes of them ("..." after).
std::string hexBytes(std::span<const std::uint8_t> bytes, std::size_t maxBytes = 24);

}  // namespace zelvox::sim
