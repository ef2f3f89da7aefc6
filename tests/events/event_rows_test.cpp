/*
 * Checks how 8-byte event records become rows of six texts, and how the 256-slot ring is put in
 * order. decodeEventRow takes a record, a row number and the firmware byte, which helps choose the
 * date layout; ShowEvents gives the rows of a whole buffer, oldest first, and setFromDownload
 * fills such a buffer from a ring and the next index. eventDescription and EveStr supply the event
 * texts. Texts are Windows-1252, so those with accents are converted to UTF-8 before they are
 * compared.
 */
#include "events/event_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "messages/cp1252.h"

namespace zelvox::events {
namespace {

using Record = std::array<std::uint8_t, 8>;

constexpr std::uint8_t kOffline = 0x90;  // PanelFirmware while no panel is connected

std::string utf8(const std::string& s) {
  return messages::utf8FromCp1252(s);
}

// One record with the texts it must give. The name becomes part of the test name, so it may hold
// only letters, digits and underscores.
struct RecordCase {
  const char* name;
  Record rec;
  std::uint8_t firmware;
  std::array<const char*, 5> cells;  // columns 1-5, UTF-8
  bool marked;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordDecoding : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordDecoding, GivesTheRowTexts) {
  const RecordCase& c = GetParam();
  // The row number is not part of the record; it is passed in and must come back as the first
  // cell.
  const EventRow row = decodeEventRow(c.rec, 17, c.firmware);
  EXPECT_EQ(row.cells[0], "17");
  // Column 0 was checked above, so column col compares with entry col - 1 of the case.
  for (std::size_t col = 1; col < 6; ++col) {
    EXPECT_EQ(utf8(row.cells[col]), c.cells[col - 1]) << "column " << col;
  }
  EXPECT_EQ(row.EventRowMarked, c.marked);
}

// Bytes 4 to 7 form a little-endian word: 0x310A7049 gives, from the low bits up, second 9, minute
// 1, hour 7, day 5, month 4 and year 12. From firmware 0x12, a non-zero high nibble in byte 3 is
// the month and the low seven bits of byte 7 are the year: 0x50 gives 5 and 0x31 gives 49. The
// zone is byte 2 plus a hundred for each unit of byte 3's low nibble: 12 + 100 = 112, 255 + 900 =
// 1155. The top two bits of byte 0 must be binary 10; otherwise the cells show dashes.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordDecoding,
    ::testing::Values(
        RecordCase{"LayoutA",
                   {0x80, 0x83, 0x05, 0x00, 0x49, 0x70, 0x0A, 0x31},
                   kOffline,
                   {"05/04/2012 - 07:01:09", "Disparo", "5", "0", "0"},
                   false},
        RecordCase{"MarkedUser",
                   {0x91, 0x01, 0x0C, 0x01, 0x49, 0x70, 0x0A, 0x31},
                   kOffline,
                   {"05/04/2012 - 07:01:09", "Ativação pelo Usuário", "112", "1", "1"},
                   true},
        RecordCase{"LayoutBFromFirmware12",
                   {0x80, 0x83, 0x05, 0x50, 0x49, 0x70, 0x0A, 0x31},
                   0x12,
                   {"05/05/2049 - 07:01:09", "Disparo", "5", "0", "0"},
                   false},
        // Older firmware ignores the month nibble; the zone keeps only the low nibble.
        RecordCase{"LayoutAOnFirmware11",
                   {0x80, 0x83, 0x05, 0x50, 0x49, 0x70, 0x0A, 0x31},
                   0x11,
                   {"05/04/2012 - 07:01:09", "Disparo", "5", "0", "0"},
                   false},
        // Layout B takes the year from the low seven bits only.
        RecordCase{"LayoutBYearHighBitUnused",
                   {0x8F, 0x8E, 0xFF, 0x29, 0x00, 0x00, 0xFE, 0xFF},
                   kOffline,
                   {"31/02/2127 - 00:00:00", "Perda de alimentação AC", "1155", "15", "15"},
                   false},
        // Fields outside their ranges are shown as decoded.
        RecordCase{"OutOfRangeFields",
                   {0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
                   0x11,
                   {"31/15/2063 - 31:63:63", "", "0", "0", "0"},
                   false},
        RecordCase{"MarkerZero",
                   {0x10, 0x83, 0x05, 0x00, 0, 0, 0, 0},
                   kOffline,
                   {"-", "-", "-", "-", "-"},
                   false},
        RecordCase{"MarkerOne",
                   {0x51, 0x83, 0x05, 0x00, 0, 0, 0, 0},
                   kOffline,
                   {"-", "-", "-", "-", "-"},
                   false},
        RecordCase{"MarkerThree",
                   {0xD1, 0x83, 0x05, 0x00, 0, 0, 0, 0},
                   kOffline,
                   {"-", "-", "-", "-", "-"},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The low seven bits are the index into the list, and a set bit 7 adds 42. So 0x81 gives 1 + 42 =
// 43, the same entry as 0x2B, and 0xAA gives 42 + 42 = 84, the same as 0x54. 0x55 and 0xAB both
// give 85, the first index without an entry.
TEST(EventDescription, CodeBytesPickTheirEntry) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x00, ""},
      {0x01, "Ativação pelo Usuário"},
      {0x81, "Desativação pelo usuário"},
      {0x80, "*15*"},
      {0x11, "Restauração de sobrecorrente na saída auxiliar "},
      {0x2A, "*15*"},
      {0x2B, "Desativação pelo usuário"},  // 43 with bit 7 clear: event text of type 1
      {0x54, "*19*"},
      {0xAA, "*19*"},
      {0x95, "Desativação Remota"},
      {0x96, "*16*"},
      {0xA6, "Reset do Buffer de Eventos"},
      // No entry in the list: a clear text instead of a read past its end.
      {0x55, "Evento desconhecido (código 0x55)"},
      {0x7F, "Evento desconhecido (código 0x7F)"},
      {0xAB, "Evento desconhecido (código 0xAB)"},
      {0xFF, "Evento desconhecido (código 0xFF)"},
  };
  // The code is printed as an int, because a uint8_t would appear as a character.
  for (const auto& [code, text] : cases)
    EXPECT_EQ(utf8(eventDescription(code)), text) << int{code};
}

TEST(EventDescription, ListHasItsEntriesInWindows1252) {
  for (std::size_t i = 0; i < kEveStrEntries; ++i) {
    EXPECT_EQ(EveStr(i).find('?'), std::string::npos) << i;
  }
  // Entry 0 exists but is empty, and index 85 past the end is empty too, so an empty text alone
  // does not tell the two apart.
  EXPECT_EQ(EveStr(0), "");
  EXPECT_EQ(utf8(EveStr(84)), "*19*");
  EXPECT_EQ(EveStr(85), "");
}

TEST(EventsGrid, Headers) {
  const std::array<std::string, 6> h = eventsGridHeaders();
  const char* expected[] = {"Número",         "Data / Horário", "Evento",
                            "Zona / Usuário", "Partição",       "Conta"};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(utf8(h[i]), expected[i]);
}

// Each slot holds a valid record whose zone number is the slot number.
EventBuffer taggedRing(std::uint8_t newest) {
  // 0x80 marks the record as valid; without it the row would show dashes instead of the slot
  // number. Byte 3 stays zero and adds no hundreds, so the zone cell reads 0 to 255.
  EventBuffer b;
  for (std::size_t slot = 0; slot < EventBuffer::kSlots; ++slot) {
    b.bytes[slot * 8] = 0x80;
    b.bytes[slot * 8 + 1] = 0x83;
    b.bytes[slot * 8 + 2] = static_cast<std::uint8_t>(slot);
  }
  b.setNewestSlot(newest);
  return b;
}

TEST(ShowEvents, RingOrderFollowsNewestSlot) {
  // Row 1 is the slot after the newest one and row 256 the newest itself. With 255 the order
  // starts at slot 0, with 0 it starts at slot 1, and with 100 it starts at 101 and wraps to slot
  // 0 at row 156.
  for (const int newest : {255, 0, 100}) {
    const auto rows = ShowEvents(taggedRing(static_cast<std::uint8_t>(newest)), kOffline);
    for (std::size_t r = 1; r <= 256; ++r) {
      const std::size_t slot = (static_cast<std::size_t>(newest) + r) % 256;
      ASSERT_EQ(rows[r - 1].cells[0], std::to_string(r));
      ASSERT_EQ(rows[r - 1].cells[3], std::to_string(slot)) << "newest " << newest << " row " << r;
    }
  }
}

TEST(ShowEvents, ZeroBufferShowsNumberedEmptyRows) {
  const auto rows = ShowEvents(EventBuffer{}, kOffline);
  for (std::size_t r = 1; r <= 256; ++r) {
    EXPECT_EQ(rows[r - 1].cells[0], std::to_string(r));
    EXPECT_EQ(rows[r - 1].cells[2], "-");
    EXPECT_FALSE(rows[r - 1].EventRowMarked);
  }
}

TEST(EventBufferDownload, NewestSlotIsOneBeforeTheNextIndex) {
  std::array<std::uint8_t, EventBuffer::kRingSize> ring{};
  // Marks the first and last byte of the ring, to show that it is copied whole and in place, not
  // rotated.
  ring[0] = 0x80;
  ring[2047] = 0x42;
  // The index names the slot to be written next, so 0 has to wrap back to 255.
  for (const auto& [next, newest] : {std::pair<int, int>{0, 255}, {1, 0}, {200, 199}}) {
    EventBuffer b;
    ASSERT_TRUE(setFromDownload(b, ring, static_cast<std::uint8_t>(next)));
    EXPECT_EQ(b.newestSlot(), newest);
    EXPECT_EQ(b.bytes[0], 0x80);
    EXPECT_EQ(b.bytes[2047], 0x42);
  }
  EventBuffer b = taggedRing(7);
  const EventBuffer before = b;
  // A ring shorter than 2048 bytes is refused before anything changes, the newest slot included.
  EXPECT_FALSE(setFromDownload(b, std::span(ring).first(2000), 3));
  EXPECT_EQ(b, before);
}

}  // namespace
}  // namespace zelvox::events
