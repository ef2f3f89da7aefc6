#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/bytes.h"

namespace zelvox::link {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kDle = 0x10;

// Modem-line framing of a packet (checksum included): STX, every byte with a DLE before
// each 0x02, 0x03 and 0x10, then ETX.
Bytes frameSerial(ByteView packetWithChecksum);

// Rebuilds packets from a modem byte stream without judging them: for the panel side, which
// has no outstanding request to check a reply code against. Follows the same rules as the
// program's receiver (STX outside a frame starts one, DLE escapes the next byte, ETX ends the
// frame, a bare STX inside a frame is data); bytes outside frames are ignored. A frame longer
// than kMaxFrameBytes is dropped whole when its ETX arrives.
class SerialDeframer {
 public:
  static constexpr std::size_t kMaxFrameBytes = 1024;

  // Returns the unescaped frame contents when b is the ETX that ends a frame.
  std::optional<Bytes> feed(std::uint8_t b);
  void clear();
  bool inFrame() const { return inFrame_; }

 private:
  Bytes frame_;
  bool inFrame_ = false;
  bool escape_ = false;
  bool overflow_ = false;
};

}  // namespace zelvox::link
