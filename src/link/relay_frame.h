#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/bytes.h"

namespace zelvox::link {

// Relay frames on TCP: length byte A (bytes from offset 1 to the last body byte), frame type,
// A - 1 body bytes, then a check byte, 0xFF XOR every preceding byte. A data frame (type 0xE7)
// carries one panel packet with its checksum; any other type is a control frame to or from
// the receiver program. No escaping.
inline constexpr std::uint8_t kDataFrameType = 0xE7;
inline constexpr std::uint8_t kOpeningRequestType = 0xE0;
inline constexpr std::uint8_t kAccountQueryType = 0xE3;
inline constexpr std::uint8_t kAccountAttachType = 0xE4;

// Media of an account, tried in this order.
inline constexpr std::uint8_t kMediumEthernet = 'E';
inline constexpr std::uint8_t kMediumGprs1 = 'G';
inline constexpr std::uint8_t kMediumGprs2 = 'H';

// Largest body a frame can carry: A is one byte and counts the type byte too.
inline constexpr std::size_t kMaxRelayBody = 254;

// 0xFF XOR all the bytes.
std::uint8_t relayCheckByte(ByteView frameWithoutCheck);

// Appends the check byte to frame bytes 0 .. A (how a control frame is sent from RelayTx).
Bytes withCheckByte(ByteView frameWithoutCheck);

// A data frame around a packet with its checksum: A = L + 4, 0xE7, the packet, check byte.
// None when the packet does not fit a frame (more than 254 bytes, or none).
std::optional<Bytes> buildDataFrame(ByteView packetWithChecksum);

// A control frame: A = payload size + 1, type, payload, check byte. None when the payload
// is longer than 254 bytes.
std::optional<Bytes> buildControlFrame(std::uint8_t type, ByteView payload);

// The opening request to the receiver program: 02 E0 01 1C.
Bytes openingRequestFrame();

// RelayTx of an account query (0xE3) or attach (0xE4): 06, type, medium, then the four
// account characters as typed; without its check byte. None unless the account has exactly
// four characters.
std::optional<std::array<std::uint8_t, 7>> accountRequest(std::uint8_t type, std::uint8_t medium,
                                                          std::string_view account);

// A complete frame taken apart: exactly A + 2 bytes with A at least 1 (a type byte).
struct RelayFrame {
  std::uint8_t type = 0;
  Bytes body;  // bytes 2 .. A: the packet of a data frame, the payload of a control frame
  bool checkByteGood = false;

  bool isData() const { return type == kDataFrameType; }
};
std::optional<RelayFrame> parseRelayFrame(ByteView frame);

}  // namespace zelvox::link
