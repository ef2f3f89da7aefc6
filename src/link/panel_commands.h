#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "link/bytes.h"

namespace zelvox::link {

// Command codes of the requests the program sends. A reply carries the code | 0x80, except
// the login answer, whose code position holds a letter.
namespace command {
inline constexpr std::uint8_t Ping = 0x10;
inline constexpr std::uint8_t Login = 0x11;
inline constexpr std::uint8_t MemoryRead = 0x12;
inline constexpr std::uint8_t MemoryWrite = 0x13;
inline constexpr std::uint8_t TroubleRequest = 0x14;
inline constexpr std::uint8_t Logout = 0x15;
inline constexpr std::uint8_t ArmCommand = 0x16;
inline constexpr std::uint8_t StatusRequest = 0x17;
inline constexpr std::uint8_t ClockCommand = 0x18;
inline constexpr std::uint8_t OutputCommand = 0x19;
inline constexpr std::uint8_t EventCodeWrite = 0x1A;
inline constexpr std::uint8_t BypassCommand = 0x1B;
inline constexpr std::uint8_t ClearTriggers = 0x1C;
}  // namespace command

inline constexpr std::uint8_t kReplyBit = 0x80;
inline constexpr std::uint8_t replyCodeFor(std::uint8_t requestCode) {
  return static_cast<std::uint8_t>(requestCode | kReplyBit);
}

// Login answers, in the code position of the answer packet.
namespace login_answer {
inline constexpr std::uint8_t Accepted = 'P';
inline constexpr std::uint8_t CallBack = 'C';
inline constexpr std::uint8_t NewerProgram = 'V';
inline constexpr std::uint8_t WrongPassword = 'S';
}  // namespace login_answer
inline constexpr bool isLoginLetter(std::uint8_t b) {
  return b == login_answer::Accepted || b == login_answer::CallBack ||
         b == login_answer::NewerProgram || b == login_answer::WrongPassword;
}

// Arguments of the output command.
namespace output_command {
inline constexpr std::uint8_t QueryStates = 0x10;
inline constexpr std::uint8_t Siren = 0x40;
inline constexpr std::uint8_t Pgm1 = 0x60;
inline constexpr std::uint8_t Pgm2 = 0x80;
}  // namespace output_command

inline constexpr std::uint8_t kLoginTrailer = 0x30;
// Largest block a memory read or write moves (a read reply of 189 bytes is L = 190).
inline constexpr std::size_t kMaxBlockBytes = 189;
inline constexpr std::uint16_t kPanelMemoryBytes = 8192;

// The command table: code, name, and the request's data length (bytes after the code), or
// kVariableLength for the memory writes.
inline constexpr int kVariableLength = -1;
struct CommandInfo {
  std::uint8_t code;
  std::string_view name;
  int dataLength;
};
std::span<const CommandInfo> commandTable();
const CommandInfo* findCommand(std::uint8_t code);

// Request packets, bytes 0 .. L without the checksum (appendChecksum adds it).
Bytes pingRequest();
// The password as three digit-pair bytes, already encoded.
Bytes loginRequest(const std::array<std::uint8_t, 3>& passwordPairs);
// None when the address is outside panel memory.
// The address a memory read or write request (bytes 0 .. L) asks for.
inline std::uint16_t requestAddress(ByteView request) {
  return static_cast<std::uint16_t>(request[2] << 8 | request[3]);
}
std::optional<Bytes> memoryReadRequest(std::uint16_t address, std::uint8_t count);
// code is MemoryWrite or EventCodeWrite; bytes are the n + 1 mirror bytes from the address
// on (one more than the count byte states). None when the code is not a write, there are
// no bytes or more than 190, or the address is outside panel memory.
std::optional<Bytes> memoryWriteRequest(std::uint8_t code, std::uint16_t address, ByteView bytes);
Bytes troubleRequest();
Bytes logoutRequest();
Bytes armRequest(std::uint8_t mode);
Bytes statusRequest();

struct PanelClockSetting {
  int year = 2000;  // 2000 .. 2099
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// Packed BCD of 0 .. 99: tens in the high nibble (23 -> 0x23).
std::optional<std::uint8_t> packedBcd(int value);
// Six packed-BCD bytes: year - 2000, month, day, hour, minute, second. None when a field
// is outside its calendar range.
std::optional<Bytes> clockRequest(const PanelClockSetting& clock);
Bytes outputRequest(std::uint8_t what);
Bytes bypassRequest(const std::array<std::uint8_t, 6>& bypassFlags);
Bytes clearTriggersRequest();

}  // namespace zelvox::link
