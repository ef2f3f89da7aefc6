#include "packet_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace zelvox::sim {
namespace {

struct CommandName {
  std::uint8_t code;
  std::string_view name;
};

// Request codes; a reply carries code | 0x80 (the login answer is a letter instead).
constexpr std::array<CommandName, 13> kCommands{{
    {0x10, "ping"},
    {0x11, "login"},
    {0x12, "leitura de memória"},
    {0x13, "escrita de memória"},
    {0x14, "problemas"},
    {0x15, "logout"},
    {0x16, "ativação/desativação"},
    {0x17, "status"},
    {0x18, "acerto do relógio"},
    {0x19, "saídas"},
    {0x1A, "escrita de códigos de evento"},
    {0x1B, "anulação de zonas"},
    {0x1C, "limpar disparos"},
}};

std::string_view nameOf(std::uint8_t code) {
  for (const auto& c : kCommands) {
    if (c.code == code)
      return c.name;
    if ((c.code | 0x80) == code)
      return c.name;
  }
  return {};
}

}  // namespace

std::string hexBytes(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i)
      out += ' ';
    out += buf;
  }
  if (bytes.size() > maxBytes)
    out += " ...";
  return out;
}

std::string describePacket(std::span<const std::uint8_t> packet) {
  std::string text;
  if (packet.size() >= 2) {
    const std::uint8_t code = packet[1];
    if (code == 'P' || code == 'S' || code == 'C' || code == 'V') {
      text = std::string("resposta de login \"") + static_cast<char>(code) + "\"";
    } else if (auto name = nameOf(code); !name.empty()) {
      text = std::string(code & 0x80 ? "resposta de " : "") + std::string(name);
      if ((code & 0x7F) == 0x12 || code == 0x13 || code == 0x1A) {
        if (packet.size() >= 5 && !(code & 0x80)) {
          char buf[40];
          std::snprintf(buf, sizeof buf, " @%u n=%u",
                        static_cast<unsigned>(packet[2] << 8 | packet[3]),
                        static_cast<unsigned>(packet[4]));
          text += buf;
        }
      }
    } else {
      text = "desconhecido";
    }
  } else {
    text = "curto";
  }
  // Secrets stay out of the log: a login request carries the access password, and memory
  // holds the user codes, so a login shows no bytes after its code, and memory reads and
  // writes show their header and the size of their data only.
  if (packet.size() < 2)
    return text + " [" + hexBytes(packet) + "]";
  const std::uint8_t code = packet[1];
  if (code == 0x11)
    return text + " [" + hexBytes(packet.first(2)) + " ...]";
  const bool write = code == 0x13 || code == 0x1A;
  if (code == 0x92 || write) {
    const std::size_t header = write ? 5 : 2;
    const std::size_t shown = std::min(header, packet.size());
    const std::size_t data = packet.size() > shown + 2 ? packet.size() - shown - 2 : 0;
    return text + " [" + hexBytes(packet.first(shown)) + " + " + std::to_string(data) +
           " bytes de dados]";
  }
  return text + " [" + hexBytes(packet) + "]";
}

std::string describeIgnoredFrame(std::span<const std::uint8_t> frame) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%zu bytes, tipo %02X)", frame.size(),
                frame.size() >= 2 ? frame[1] : 0);
  return buf;
}

}  // namespace zelvox::sim
