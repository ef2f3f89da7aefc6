/*
 * Turns the 8-byte event records into the texts of the events grid. ShowEvents goes through the
 * slots in panel order, gets the grid row of each from the newest slot, and stores the decoded
 * record there. The firmware version is handed down through the decoders because the place of the
 * month and year depends on it. Texts are UTF-8 in the tables and leave as Windows-1252.
 */
#include "events/event_rows.h"

#include <cstdio>
#include <string_view>

#include "common/panel_firmware.h"
#include "messages/cp1252.h"

namespace zelvox::events {
namespace {

// Event descriptions: entry t (1-42) is the restoral of type t, entry 42 + t
// the event of type t. The starred texts stand for combinations the panel does
// not produce and are shown as they are.
constexpr std::string_view kEveStr[kEveStrEntries] = {
    "",
    "Ativação pelo Usuário",
    "Ativação parcial/noturna",
    "Restauração",
    "Restauração 24H",
    "Restauração silenciosa",
    "Restauração Perimetral",
    "Restauração de fiação aberta",
    "Restauração de curto-circuito na zona",
    "Restauração de tamper na zona",
    "Restauração de problema em periférico(teclado ou receptor)",
    "Restauração de tamper no teclado",
    "Desativação de bypass na zona",
    "Desativação de bypass por disparo",
    "Restauração de alimentação AC",
    "Restauração de bateria baixa ou em curto-circuito",
    "Restauração de bateria ausente ou invertida",
    "Restauração de sobrecorrente na saída auxiliar ",  // trailing space as the panel's list has it
    "Restauração de Problema na Sirene",
    "Restauração de Linha Telefônica",
    "Restauração da bateria do sensor sem fio",
    "Ativação remota",
    "Auto-ativação",
    "Ativação rápida",
    "Restauração de emergência médica",
    "Restauração de alarme de incêndio",
    "*1*",
    "Restauração de pânico silencioso",
    "Restauração de pânico audível",
    "*2*",
    "*3*",
    "*4*",
    "*5*",
    "*6*",
    "*7*",
    "*8*",
    "*9*",
    "*10*",
    "*11*",
    "*12*",
    "*13*",
    "*14*",
    "*15*",
    // 43..84: events of types 1..42
    "Desativação pelo usuário",
    "Desativação parcial/noturna",
    "Disparo",
    "Disparo 24H",
    "Disparo silencioso",
    "Disparo perimetral",
    "Fiação dos sensores cortada",
    "Curto-circuito na zona",
    "Tamper na zona",
    "Problema em periférico(teclado ou receptor)",
    "Tamper no teclado",
    "Bypass na zona",
    "Bypass por disparo",
    "Perda de alimentação AC",
    "Bateria baixa ou em curto-circuito",
    "Bateria ausente ou invertida",
    "Sobrecorrente na saída auxiliar",
    "Problema na sirene",
    "Perda de linha telefônica",
    "Bateria baixa de sensores sem fio",
    "Desativação Remota",
    "*16*",
    "*17*",
    "Emergência médica",
    "Alarme de Incêndio",
    "Coação",
    "Pânico Silencioso",
    "Pânico Audível",
    "Reset no Sistema",
    "Programação Alterada",
    "Falha de Comunicação",
    "Senha incorreta",
    "Acesso Remoto (Download/Upload)",
    "Falha em Acesso Remoto (Download/Upload)",
    "Teste Manual",
    "Teste Periódico",
    "Requisição de manutenção",
    "Reset do Buffer de Eventos",
    "Sobreposição de Eventos do Buffer",
    "Reset de data e hora",
    "*18*",
    "*19*",
};

// Distance from a type's restoral to its event: type 3 has "Restauração" at entry 3 and "Disparo"
// at entry 45.
constexpr std::size_t kEventTypeBase = 42;

std::string cp(std::string_view utf8) {
  return messages::cp1252FromUtf8(utf8);
}

// Two digits are a minimum, not a limit, so the date formatter can pass the four-digit year too.
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::array<std::string, 6> eventsGridHeaders() {
  return {cp("Número"),         cp("Data / Horário"), cp("Evento"),
          cp("Zona / Usuário"), cp("Partição"),       cp("Conta")};
}

std::string EveStr(std::size_t entry) {
  return entry < kEveStrEntries ? cp(kEveStr[entry]) : std::string();
}

// Bit 7 chooses the event half of the list and the low seven bits give the type: 0x83 becomes 42 +
// 3 = 45, "Disparo", while 0x03 stays 3, "Restauração".
std::string eventDescription(std::uint8_t code) {
  const std::size_t entry = (code & 0x80) != 0 ? kEventTypeBase + (code & 0x7F) : code;
  if (entry < kEveStrEntries)
    return EveStr(entry);
  char text[48];
  // The literal is split because a hex escape takes in every hex digit that follows, and the d of
  // "digo" is one. 0xF3 is the accented o in Windows-1252, matching what EveStr returns.
  std::snprintf(text, sizeof text,
                "Evento desconhecido (c\xF3"
                "digo 0x%02X)",
                static_cast<unsigned>(code));
  return text;
}

// The nibble alone does not decide, since only newer firmware keeps a month there. A zero nibble
// is no month, so such a record is read in the packed layout even on newer firmware.
bool usesDateLayoutB(std::span<const std::uint8_t, 8> rec, std::uint8_t panelFirmware) {
  return common::firmwareFeatures(panelFirmware).recordMonth && (rec[3] >> 4) != 0;
}

EventDateTime decodeEventDateTime(std::span<const std::uint8_t, 8> rec,
                                  std::uint8_t panelFirmware) {
  // The four bytes are little-endian, and each is widened before its shift so that a high bit in
  // byte 7 cannot reach the sign of an int. In the packed layout AD A7 DE 28 gives 0x28DEA7AD:
  // second 45, minute 30, hour 10, day 15, month 3 and year 10, so 15/03/2010 - 10:30:45.
  const std::uint32_t t =
      static_cast<std::uint32_t>(rec[4]) | (static_cast<std::uint32_t>(rec[5]) << 8) |
      (static_cast<std::uint32_t>(rec[6]) << 16) | (static_cast<std::uint32_t>(rec[7]) << 24);
  EventDateTime d;
  d.second = static_cast<int>(t & 0x3F);
  d.minute = static_cast<int>((t >> 6) & 0x3F);
  d.hour = static_cast<int>((t >> 12) & 0x1F);
  d.day = static_cast<int>((t >> 17) & 0x1F);
  if (usesDateLayoutB(rec, panelFirmware)) {
    d.month = rec[3] >> 4;
    // Here the year takes seven bits, 24 to 30 of the packed value. They overlap the other
    // layout's month in bits 22 to 25, so month and year must come from the same layout.
    d.year = 2000 + (rec[7] & 0x7F);
  } else {
    d.month = static_cast<int>((t >> 22) & 0x0F);
    d.year = 2000 + static_cast<int>(t >> 26);
  }
  return d;
}

std::string formatEventDateTime(const EventDateTime& t) {
  return twoDigits(t.day) + "/" + twoDigits(t.month) + "/" + twoDigits(t.year) + " - " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

EventRow decodeEventRow(std::span<const std::uint8_t, 8> rec, std::size_t gridRow,
                        std::uint8_t panelFirmware) {
  EventRow row;
  row.cells[0] = std::to_string(gridRow);
  // A slot without an event still gets a numbered row, with dashes, so the grid keeps its full
  // length.
  if (!isEventRecord(rec[0])) {
    for (std::size_t c = 1; c < row.cells.size(); ++c)
      row.cells[c] = "-";
    return row;
  }
  row.EventRowMarked = (rec[0] & 0x10) != 0;
  row.cells[1] = formatEventDateTime(decodeEventDateTime(rec, panelFirmware));
  row.cells[2] = eventDescription(rec[1]);
  // The low nibble of byte 3 counts hundreds: 0x31 with 5 in byte 2 gives 1 * 100 + 5 = 105. The
  // high nibble is masked off because it may hold the month.
  row.cells[3] = std::to_string((rec[3] & 0x0F) * 100 + rec[2]);
  row.cells[4] = std::to_string(rec[0] & 0x0F);
  row.cells[5] = row.cells[4];
  return row;
}

std::array<EventRow, EventBuffer::kSlots> ShowEvents(const EventBuffer& buffer,
                                                     std::uint8_t panelFirmware) {
  std::array<EventRow, EventBuffer::kSlots> rows;
  const std::uint8_t newest = buffer.newestSlot();
  for (std::size_t slot = 0; slot < EventBuffer::kSlots; ++slot) {
    const std::size_t gridRow = eventGridRow(slot, newest);
    // Grid rows count from 1 and the array from 0. Every slot needs its own row from 1 to 256: a 0
    // would index outside the array, and a repeated row would leave another one unfilled.
    rows[gridRow - 1] = decodeEventRow(buffer.record(slot), gridRow, panelFirmware);
  }
  return rows;
}

}  // namespace zelvox::events
