/*
 * Escapes packets for the modem line and undoes it one byte at a time, with the deframer's flags
 * carrying the state between calls.
 */
#include "link/serial_framing.h"

namespace zelvox::link {

Bytes frameSerial(ByteView packetWithChecksum) {
  Bytes out;
  out.reserve(packetWithChecksum.size() * 2 + 2);
  out.push_back(kStx);
  for (std::uint8_t b : packetWithChecksum) {
    // Packet 01 10 goes out as 02 01 10 10 03.
    if (b == kStx || b == kEtx || b == kDle) {
      out.push_back(kDle);
    }
    out.push_back(b);
  }
  out.push_back(kEtx);
  return out;
}

std::optional<Bytes> SerialDeframer::feed(std::uint8_t b) {
  if (!inFrame_) {
    if (b == kStx) {
      inFrame_ = true;
      escape_ = false;
      overflow_ = false;
      frame_.clear();
    }
    return std::nullopt;
  }
  // An escaped byte skips these tests, so an escaped ETX is stored as data.
  if (!escape_) {
    if (b == kDle) {
      escape_ = true;
      return std::nullopt;
    }
    if (b == kEtx) {
      inFrame_ = false;
      if (overflow_) {
        frame_.clear();
        return std::nullopt;
      }
      // STX directly followed by ETX returns an empty packet, not nullopt.
      Bytes done;
      done.swap(frame_);
      return done;
    }
  }
  escape_ = false;
  if (frame_.size() < kMaxFrameBytes) {
    frame_.push_back(b);
  } else {
    overflow_ = true;
  }
  return std::nullopt;
}

void SerialDeframer::clear() {
  frame_.clear();
  inFrame_ = false;
  escape_ = false;
  overflow_ = false;
}

}  // namespace zelvox::link
