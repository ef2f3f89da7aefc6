#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "events/event_buffer.h"

namespace zelvox::events {

// The events grid's column headers (Windows-1252): "Número", "Data / Horário",
// "Evento", "Zona / Usuário", "Partição", "Conta".
std::array<std::string, 6> eventsGridHeaders();

// Entry i (0-84) of the event description list, Windows-1252; empty outside it.
std::string EveStr(std::size_t entry);
inline constexpr std::size_t kEveStrEntries = 85;

// Description of an event code byte (rec[1]): entry rec[1] when bit 7 is clear,
// entry 42 + (rec[1] & 0x7F) when it is set. A byte whose entry lies outside the
// list reads "Evento desconhecido (código 0xNN)".
std::string eventDescription(std::uint8_t code);

// Date and time of a record, decoded as stored; fields are not range-checked.
struct EventDateTime {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const EventDateTime&, const EventDateTime&) = default;
};

// Layout B (month in the high nibble of rec[3]) applies from firmware 0x12 on
// when that nibble is set; otherwise layout A (a 32-bit packed time in rec[4..7]).
bool usesDateLayoutB(std::span<const std::uint8_t, 8> rec, std::uint8_t panelFirmware);
EventDateTime decodeEventDateTime(std::span<const std::uint8_t, 8> rec, std::uint8_t panelFirmware);

// "dd/mm/yyyy - hh:mm:ss", each field at least two digits.
std::string formatEventDateTime(const EventDateTime& t);

// Marker bits 7-6 of rec[0] equal to binary 10: the slot holds an event.
constexpr bool isEventRecord(std::uint8_t rec0) {
  return (rec0 & 0xC0) == 0x80;
}

// One row of the events grid: the six column texts (Windows-1252) and whether
// it is drawn in red. Empty slots read "-" in columns 1-5 and are never marked.
struct EventRow {
  std::array<std::string, 6> cells;
  bool EventRowMarked = false;

  friend bool operator==(const EventRow&, const EventRow&) = default;
};

// Grid row (1-256) that shows a slot: the newest slot lands in row 256 and the
// slot after it, the oldest, in row 1.
constexpr std::size_t eventGridRow(std::size_t slot, std::uint8_t newestSlot) {
  return slot > newestSlot ? slot - newestSlot : 256 + slot - newestSlot;
}

// Decodes one record into a row; column 0 gets the row number.
EventRow decodeEventRow(std::span<const std::uint8_t, 8> rec, std::size_t gridRow,
                        std::uint8_t panelFirmware);

// All 256 rows of the grid, oldest first: element r - 1 is grid row r.
std::array<EventRow, EventBuffer::kSlots> ShowEvents(const EventBuffer& buffer,
                                                     std::uint8_t panelFirmware);

}  // namespace zelvox::events
