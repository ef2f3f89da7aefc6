#pragma once

#include <cstdint>

#include "link/bytes.h"

namespace zelvox::link {

// Packet checksum: CRC-16, polynomial 0x8005, initial value 0, no reflection, no final XOR,
// sent high byte first ("abc" gives 0xCADB, "123456789" 0xFEE8). It is computed with a 32-bit
// shift register: the first two bytes are only loaded (into bits 16..23, then 8..15); every
// further byte goes into bits 0..7 and is shifted in, eight steps that each shift left by one
// and XOR 0x800500 whenever bit 23 moves into bit 24. Bits 8..23 hold the running remainder;
// bits 24..31 collect shifted-out bits. The eight steps are taken at once from a 256-entry
// table indexed by bits 16..23 (checksum.cpp).
struct CrcState {
  std::uint32_t CrcRegister = 0;
  std::int32_t CrcCount = 0;  // bytes loaded: 0, 1, 2 and then staying at 2

  void CalcCRC(std::uint8_t b);
  void feed(ByteView bytes);
  // Bits 8..23: the running 16-bit remainder.
  std::uint16_t remainder() const { return static_cast<std::uint16_t>(CrcRegister >> 8); }
};

// Checksum of packet bytes 0..L (the bytes to send before the two checksum bytes).
std::uint16_t packetChecksum(ByteView packet);

// Appends the two checksum bytes, high byte first.
void appendChecksum(Bytes& packet);
Bytes withChecksum(ByteView packet);

// Checksum check of a received packet, checksum bytes included (the serial form: the
// remainder over every byte must be zero).
bool checksumGood(ByteView packetWithChecksum);

// The same check in the relay form: two zero bytes more, and the whole register must be zero.
// Accepts exactly the packets checksumGood accepts when they have two or more bytes.
bool relayChecksumGood(ByteView packetWithChecksum);

// A complete packet: at least the length and code bytes, L + 3 bytes in all, checksum good.
bool packetValid(ByteView packetWithChecksum);

}  // namespace zelvox::link
