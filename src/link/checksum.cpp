#include "link/checksum.h"

namespace zelvox::link {

void CrcState::CalcCRC(std::uint8_t b) {
  const unsigned shift = (static_cast<unsigned>(2 - CrcCount) * 8U) % 32U;
  CrcRegister = (CrcRegister & ~(0xFFU << shift)) | (static_cast<std::uint32_t>(b) << shift);
  if (CrcCount < 2) {
    ++CrcCount;
    return;
  }
  for (int bit = 0; bit < 8; ++bit) {
    CrcRegister <<= 1;
    if ((CrcRegister & 0x01000000U) != 0) {
      CrcRegister ^= 0x00800500U;
    }
  }
}

void CrcState::feed(ByteView bytes) {
  for (std::uint8_t b : bytes) {
    CalcCRC(b);
  }
}

std::uint16_t packetChecksum(ByteView packet) {
  CrcState crc;
  crc.feed(packet);
  crc.CalcCRC(0);
  crc.CalcCRC(0);
  return crc.remainder();
}

void appendChecksum(Bytes& packet) {
  const std::uint16_t sum = packetChecksum(packet);
  packet.push_back(static_cast<std::uint8_t>(sum >> 8));
  packet.push_back(static_cast<std::uint8_t>(sum & 0xFF));
}

Bytes withChecksum(ByteView packet) {
  Bytes out(packet.begin(), packet.end());
  appendChecksum(out);
  return out;
}

bool checksumGood(ByteView packetWithChecksum) {
  CrcState crc;
  crc.feed(packetWithChecksum);
  return crc.remainder() == 0;
}

bool relayChecksumGood(ByteView packetWithChecksum) {
  CrcState crc;
  crc.feed(packetWithChecksum);
  crc.CalcCRC(0);
  crc.CalcCRC(0);
  return crc.CrcRegister == 0;
}

bool packetValid(ByteView packetWithChecksum) {
  return packetWithChecksum.size() >= 2 &&
         packetWithChecksum.size() == static_cast<std::size_t>(packetWithChecksum[0]) + 3 &&
         checksumGood(packetWithChecksum);
}

}  // namespace zelvox::link
