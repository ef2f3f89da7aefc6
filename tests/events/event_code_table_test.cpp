/*
 * Checks the event code table: 187 rows counted from 1, each with a Windows-1252 name and a
 * default one-byte code, and the bytes of a configuration image that hold the codes in use. The
 * code of row r lies at 0x1700 + r - 1. One parameterised test samples names and codes at the
 * edges of each run, and plain tests then walk the whole table, write the defaults, set one code
 * and convert codes to and from hex text. Rows 0 and 188 stand for input just outside the table.
 */
#include "events/event_code_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "image/config_image.h"
#include "messages/cp1252.h"

namespace zelvox::events {
namespace {

struct Row {
  std::size_t row;
  const char* name;  // UTF-8
  std::uint8_t code;
};

// Serves both as the test name suffix and as the printed value. GoogleTest accepts only letters,
// digits and underscores in such a suffix and rejects duplicates, so it is built from the row
// number, and a row may be listed only once.
std::string caseName(const Row& r) {
  return "row" + std::to_string(r.row);
}

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) {
  *os << caseName(r);
}

class EventCodeRows : public ::testing::TestWithParam<Row> {};

TEST_P(EventCodeRows, NameAndDefaultCode) {
  const Row& r = GetParam();
  EXPECT_EQ(messages::utf8FromCp1252(EvInternos(r.row)), r.name);
  EXPECT_EQ(defaultEventCode(r.row), r.code);
}

// The first and last row of every run, and the single events around them.
INSTANTIATE_TEST_SUITE_P(
    Table, EventCodeRows,
    ::testing::Values(
        Row{1, "Desativação pelo usuário 01", 0x00}, Row{32, "Desativação pelo usuário 32", 0x00},
        Row{33, "Ativação pelo usuário 01", 0x00}, Row{64, "Ativação pelo usuário 32", 0x00},
        Row{65, "Disparo zona 01", 0x02}, Row{82, "Disparo zona 18", 0x02},
        Row{83, "Restauração zona 01", 0x02}, Row{100, "Restauração zona 18", 0x02},
        Row{101, "Abertura Tamper/Curto zona 01", 0x08},
        Row{116, "Fechamento Tamper/Curto zona 08", 0x08},
        Row{117, "Abertura Problema/tamper teclado 01", 0x10},
        Row{124, "Abertura Problema receptor 04", 0x10},
        Row{125, "Abertura Problema cerca-elétrica", 0x10},
        Row{126, "Fechamento Problema/tamper teclado 01", 0x10},
        Row{134, "Fechamento Problema cerca-elétrica", 0x10}, Row{135, "Bypass zona 01", 0x0B},
        Row{152, "Bypass zona 18", 0x0B}, Row{153, "Perda de AC", 0x0D},
        Row{158, "Falha na linha telefônica", 0x12}, Row{160, "Ativação remota", 0x00},
        Row{165, "Problema na sirene  cessado", 0x11}, Row{173, "Pânico sob coação", 0x19},
        Row{181, "Falha no download", 0x21}, Row{182, "Teste manual", 0x23},
        Row{183, "Teste periódico", 0x23}, Row{186, "Sobreposição do log de eventos", 0x26},
        Row{187, "Reset de data e hora", 0x27}, Row{0, "", 0x00}, Row{188, "", 0x00}),
    [](const auto& info) { return caseName(info.param); });

TEST(EventCodeTable, EveryRowHasTheFactoryCodeOfItsRange) {
  struct Range {
    std::size_t first, last;
    std::uint8_t code;
  } ranges[] = {
      {1, 64, 0x00},    {65, 100, 0x02},  {101, 116, 0x08}, {117, 134, 0x10}, {135, 152, 0x0B},
      {153, 153, 0x0D}, {154, 155, 0x0E}, {156, 156, 0x10}, {157, 157, 0x11}, {158, 158, 0x12},
      {159, 159, 0x10}, {160, 160, 0x00}, {161, 161, 0x0D}, {162, 163, 0x0E}, {164, 164, 0x10},
      {165, 165, 0x11}, {166, 166, 0x12}, {167, 167, 0x10}, {168, 170, 0x00}, {171, 171, 0x17},
      {172, 172, 0x18}, {173, 173, 0x19}, {174, 175, 0x1B}, {176, 176, 0x1C}, {177, 177, 0x1D},
      {178, 178, 0x1E}, {179, 179, 0x1F}, {180, 180, 0x20}, {181, 181, 0x21}, {182, 183, 0x23},
      {184, 184, 0x24}, {185, 185, 0x25}, {186, 186, 0x26}, {187, 187, 0x27},
  };
  std::size_t next = 1;
  for (const Range& r : ranges) {
    // The ranges must join without a gap or overlap: after {1, 64} the next one has to start at
    // 65. A wrong bound stops the test here.
    ASSERT_EQ(r.first, next);
    for (std::size_t row = r.first; row <= r.last; ++row)
      EXPECT_EQ(defaultEventCode(row), r.code) << row;
    next = r.last + 1;
  }
  // The last range ends at 187, so next is 188; together with the joined bounds this shows that no
  // row was skipped.
  EXPECT_EQ(next, kEventCodeCount + 1);
}

TEST(EventCodeTable, NamesAreDistinctAndPlainWindows1252) {
  std::set<std::string> names;
  for (std::size_t r = 1; r <= kEventCodeCount; ++r) {
    const std::string name = EvInternos(r);
    EXPECT_EQ(name.find('?'), std::string::npos) << r;  // every character converted
    names.insert(name);
  }
  // The set drops duplicates, so two rows with the same name would make it smaller than the table.
  EXPECT_EQ(names.size(), kEventCodeCount);
}

TEST(EventCodeTable, DefaultCodesFillExactlyTheTable) {
  image::ConfigImage image;
  // No default code is 0x5A, so a byte that still holds it was not written.
  image.bytes.fill(0x5A);
  writeDefaultEventCodes(image);
  // The bytes on both sides of the table must keep the fill. Row 153 is at 0x1700 + 152 = 0x1798
  // and row 187 at 0x1700 + 186 = 0x17BA.
  EXPECT_EQ(image[0x16FF], 0x5A);
  EXPECT_EQ(image[0x1700], 0x00);
  EXPECT_EQ(image[0x1798], 0x0D);
  EXPECT_EQ(image[0x17BA], 0x27);
  EXPECT_EQ(image[0x17BB], 0x5A);
  for (std::size_t r = 1; r <= kEventCodeCount; ++r) {
    ASSERT_EQ(eventCode(image, r), defaultEventCode(r)) << r;
  }
}

TEST(EventCodeTable, SetCodeTouchesOnlyItsByte) {
  image::ConfigImage image;
  setEventCode(image, 187, 0xFF);
  // Rows 0 and 188 would land on 0x16FF and 0x17BB, so both calls must do nothing; comparing the
  // whole image below shows it.
  setEventCode(image, 0, 0x11);
  setEventCode(image, 188, 0x11);
  image::ConfigImage expected;
  expected[0x17BA] = 0xFF;
  EXPECT_EQ(image, expected);
  EXPECT_EQ(eventCode(image, 187), 0xFF);
}

TEST(EventCodeEditor, TextToCode) {
  // One or two hex digits in either case are a code, and a single digit is the low one. Empty
  // text, a third character, a space or any other character gives no value.
  const std::pair<const char*, std::optional<std::uint8_t>> cases[] = {
      {"f", 0x0F},           {"A", 0x0A},          {"0F", 0x0F},        {"ff", 0xFF},
      {"00", 0x00},          {"", std::nullopt},   {"G", std::nullopt}, {"1g", std::nullopt},
      {"123", std::nullopt}, {" 1", std::nullopt},
  };
  for (const auto& [text, code] : cases)
    EXPECT_EQ(parseEventCodeText(text), code) << text;
}

TEST(EventCodeEditor, CodeToTextAndAcceptedCharacters) {
  EXPECT_EQ(eventCodeText(0x0A), "0A");
  EXPECT_EQ(eventCodeText(0xFF), "FF");
  EXPECT_EQ(eventCodeText(0x00), "00");
  for (const char c : std::string("0123456789ABCDEFabcdef"))
    EXPECT_TRUE(isEventCodeChar(c)) << c;
  for (const char c : std::string("Gg -x\r\b"))
    EXPECT_FALSE(isEventCodeChar(c)) << c;
}

}  // namespace
}  // namespace zelvox::events
