/*
 * Builds the request packets for the panel and describes them in one constant table. Each builder
 * gathers its data bytes and hands them to request(), which puts the length byte and the code in
 * front. Builders whose arguments can be out of range return nothing instead of a packet. No state
 * is kept, so calls may come in any order.
 */
#include "link/panel_commands.h"

#include <algorithm>

namespace zelvox::link {
namespace {

constexpr CommandInfo kCommands[] = {
    {command::Ping, "ping", 0},
    {command::Login, "login", 4},
    {command::MemoryRead, "memory read", 3},
    {command::MemoryWrite, "memory write", kVariableLength},
    {command::TroubleRequest, "trouble request", 0},
    {command::Logout, "logout", 0},
    {command::ArmCommand, "arm command", 1},
    {command::StatusRequest, "status request", 0},
    {command::ClockCommand, "clock command", 6},
    {command::OutputCommand, "output command", 1},
    {command::EventCodeWrite, "event-code write", kVariableLength},
    {command::BypassCommand, "bypass command", 6},
    {command::ClearTriggers, "clear-triggers command", 0},
};

// L followed by the code and the data.
Bytes request(std::uint8_t code, ByteView data = {}) {
  // The length byte counts the code and the data but not itself: ping is 01 10. The longest data
  // built here is 193 bytes (a full memory write), so the length stays within one byte.
  Bytes out;
  out.reserve(data.size() + 4);
  out.push_back(static_cast<std::uint8_t>(data.size() + 1));
  out.push_back(code);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::uint8_t high(std::uint16_t v) {
  return static_cast<std::uint8_t>(v >> 8);
}
std::uint8_t low(std::uint16_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

std::span<const CommandInfo> commandTable() {
  return kCommands;
}

const CommandInfo* findCommand(std::uint8_t code) {
  // The result points into the constant table, so it stays valid for the whole run; an unknown
  // code gives nullptr.
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [code](const CommandInfo& c) { return c.code == code; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

Bytes pingRequest() {
  return request(command::Ping);
}

Bytes loginRequest(const std::array<std::uint8_t, 3>& passwordPairs) {
  const std::uint8_t data[] = {passwordPairs[0], passwordPairs[1], passwordPairs[2], kLoginTrailer};
  return request(command::Login, data);
}

std::optional<Bytes> memoryReadRequest(std::uint16_t address, std::uint8_t count) {
  // Only the start address is tested; the count goes into the packet as given.
  if (address >= kPanelMemoryBytes) {
    return std::nullopt;
  }
  const std::uint8_t data[] = {high(address), low(address), count};
  return request(command::MemoryRead, data);
}

std::optional<Bytes> memoryWriteRequest(std::uint8_t code, std::uint16_t address, ByteView bytes) {
  if ((code != command::MemoryWrite && code != command::EventCodeWrite) || bytes.empty() ||
      bytes.size() > kMaxBlockBytes + 1 || address >= kPanelMemoryBytes) {
    return std::nullopt;
  }
  // The count byte is one less than the bytes that follow, so 190 bytes still give 189. One byte b
  // for address 1021 becomes data 03 FD 00 b, and the length byte is 5.
  Bytes data{high(address), low(address), static_cast<std::uint8_t>(bytes.size() - 1)};
  data.insert(data.end(), bytes.begin(), bytes.end());
  return request(code, data);
}

Bytes troubleRequest() {
  return request(command::TroubleRequest);
}
Bytes logoutRequest() {
  return request(command::Logout);
}

Bytes armRequest(std::uint8_t mode) {
  const std::uint8_t data[] = {mode};
  return request(command::ArmCommand, data);
}

Bytes statusRequest() {
  return request(command::StatusRequest);
}

std::optional<std::uint8_t> packedBcd(int value) {
  if (value < 0 || value > 99) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

std::optional<Bytes> clockRequest(const PanelClockSetting& clock) {
  struct Field {
    int value;
    int min;
    int max;
  };
  // The array order is the order on the wire. 2024-02-29 13:05:00 gives 07 18 24 02 29 13 05 00.
  const Field fields[] = {{clock.year - 2000, 0, 99}, {clock.month, 1, 12},  {clock.day, 1, 31},
                          {clock.hour, 0, 23},        {clock.minute, 0, 59}, {clock.second, 0, 59}};
  Bytes data;
  for (const Field& f : fields) {
    if (f.value < f.min || f.value > f.max) {
      return std::nullopt;
    }
    // The dereference relies on the range test above: every range lies within 0 .. 99, which
    // packedBcd accepts.
    data.push_back(*packedBcd(f.value));
  }
  return request(command::ClockCommand, data);
}

Bytes outputRequest(std::uint8_t what) {
  const std::uint8_t data[] = {what};
  return request(command::OutputCommand, data);
}

Bytes bypassRequest(const std::array<std::uint8_t, 6>& bypassFlags) {
  return request(command::BypassCommand, bypassFlags);
}

Bytes clearTriggersRequest() {
  return request(command::ClearTriggers);
}

}  // namespace zelvox::link
