#pragma once

#include <cstdint>

#include "link/link_state.h"

namespace zelvox::link {

// The modem-line receive state machine. requestCode is the command of the last request sent
// (TxPacket[1]); its reply must carry requestCode | 0x80.

// One received byte, in order: a byte after a DLE inside a frame is stored whatever it is,
// everything else goes to ProcessCtrl. Returns true when the byte was the ETX of a frame and
// the packet has been judged (LinkStatus is then 0 or 1).
bool receiveSerialByte(LinkState& state, std::uint8_t b, std::uint8_t requestCode);

// STX outside a frame starts one (buffer from position 0), ETX inside a frame validates and
// leaves it, DLE inside a frame escapes the next byte; every other byte is stored.
// Returns true when a packet has been judged.
bool ProcessCtrl(LinkState& state, std::uint8_t b, std::uint8_t requestCode);

// Stores one byte at RxBuffer[RxLength] (RxLength wraps at 256, so never past the buffer)
// and counts it as progress unless a non-block request is outstanding.
void WriteToBuffer(LinkState& state, std::uint8_t b);

// Judges RxBuffer[0 .. RxLength - 1]: good when the checksum is good, RxLength is
// RxBuffer[0] + 3 and the code is requestCode | 0x80. Sets LinkStatus to 0 or 1; the bytes
// stay in RxBuffer either way (the login answer is a letter, read from RxBuffer[1]).
void SerialPacket(LinkState& state, std::uint8_t requestCode);

// Back to "outside a frame" with an empty count (when the modem is initialised).
void resetSerialReceiver(LinkState& state);

}  // namespace zelvox::link
