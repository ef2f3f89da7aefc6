#include "link/checksum.h"

#include <array>

namespace zelvox::link {

namespace {

// One byte of the register's eight shift steps at once. With H the byte in bits 16..23 before
// the steps, only H decides which steps XOR 0x800500 (the bytes below reach bit 24 only later),
// so the steps turn the register R into ((R & 0xFFFF) << 8) ^ kStep[H], kStep[H] being the eight
// steps applied to H << 16 alone (the XORs in bits 8..23 and the shifted-out bits in 24..31).
constexpr std::array<std::uint32_t, 256> makeStepTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t h = 0; h < 256; ++h) {
    std::uint32_t r = h << 16;
    for (int bit = 0; bit < 8; ++bit) {
      r <<= 1;
      if ((r & 0x01000000U) != 0) {
        r ^= 0x00800500U;
      }
    }
    table[h] = r;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kStep = makeStepTable();

}  // namespace

void CrcState::CalcCRC(std::uint8_t b) {
  if (CrcCount < 2) {
    const unsigned shift = static_cast<unsigned>(2 - CrcCount) * 8U;
    CrcRegister = (CrcRegister & ~(0xFFU << shift)) | (static_cast<std::uint32_t>(b) << shift);
    ++CrcCount;
    return;
  }
  const std::uint32_t low = (CrcRegister & 0xFF00U) | b;
  CrcRegister = (low << 8) ^ kStep[(CrcRegister >> 16) & 0xFFU];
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
