/*
 * Builds relay frames and takes them apart again. Data frames are control frames with a fixed
 * type, so length, type and check byte are laid out in buildControlFrame alone. An account request
 * is the exception: it is built without its check byte, which withCheckByte appends.
 */
#include "link/relay_frame.h"

namespace zelvox::link {

std::uint8_t relayCheckByte(ByteView frameWithoutCheck) {
  // For 02 E0 01 the value runs FF, FD, 1D, 1C.
  std::uint8_t x = 0xFF;
  for (std::uint8_t b : frameWithoutCheck) {
    x ^= b;
  }
  return x;
}

Bytes withCheckByte(ByteView frameWithoutCheck) {
  Bytes out(frameWithoutCheck.begin(), frameWithoutCheck.end());
  out.push_back(relayCheckByte(frameWithoutCheck));
  return out;
}

std::optional<Bytes> buildControlFrame(std::uint8_t type, ByteView payload) {
  // A payload of 254 bytes gives A = 255; one more would wrap the length byte to 0.
  if (payload.size() + 1 > kMaxRelayBody + 1) {
    return std::nullopt;
  }
  Bytes out;
  out.reserve(payload.size() + 3);
  out.push_back(static_cast<std::uint8_t>(payload.size() + 1));
  out.push_back(type);
  out.insert(out.end(), payload.begin(), payload.end());
  out.push_back(relayCheckByte(out));
  return out;
}

std::optional<Bytes> buildDataFrame(ByteView packetWithChecksum) {
  if (packetWithChecksum.empty()) {
    return std::nullopt;
  }
  return buildControlFrame(kDataFrameType, packetWithChecksum);
}

Bytes openingRequestFrame() {
  const std::uint8_t payload[] = {0x01};
  return *buildControlFrame(kOpeningRequestType, payload);
}

std::optional<std::array<std::uint8_t, 7>> accountRequest(std::uint8_t type, std::uint8_t medium,
                                                          std::string_view account) {
  if (account.size() != 4) {
    return std::nullopt;
  }
  // 6 counts the type, the medium and the four characters.
  std::array<std::uint8_t, 7> tx{0x06, type, medium};
  for (std::size_t i = 0; i < 4; ++i) {
    tx[3 + i] = static_cast<std::uint8_t>(account[i]);
  }
  return tx;
}

std::optional<RelayFrame> parseRelayFrame(ByteView frame) {
  // The minimum of three bytes rules out A = 0, which has no type byte.
  if (frame.size() < 3 || frame.size() != static_cast<std::size_t>(frame[0]) + 2) {
    return std::nullopt;
  }
  RelayFrame out;
  out.type = frame[1];
  out.body.assign(frame.begin() + 2, frame.end() - 1);
  // A wrong check byte does not reject the frame; callers must look at checkByteGood.
  out.checkByteGood = frame.back() == relayCheckByte(frame.first(frame.size() - 1));
  return out;
}

}  // namespace zelvox::link
