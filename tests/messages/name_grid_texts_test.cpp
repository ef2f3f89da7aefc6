/*
 * Checks the starting contents of the six name grids and the two rules for text typed into a name
 * cell. A table test compares caption, headers and row counts per grid, a parameterised test reads
 * single rows, and both reach a grid through the member pointers in kGrids. Captions, headers and
 * texts go through utf8FromCp1252 before comparison because the expected literals are UTF-8, while
 * labels are compared directly.
 */
#include "messages/name_grid_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "messages/cp1252.h"

namespace zelvox::messages {
namespace {

// The position is the key: expected[] below and RowCase::grid both index this array, so reordering
// it would pair grids with the wrong expectations.
NameGrid NameGridTexts::*const kGrids[] = {
    &NameGridTexts::SGNameZones, &NameGridTexts::SGNameUsers,   &NameGridTexts::SGNameDevices,
    &NameGridTexts::SGNamePGM,   &NameGridTexts::SGNamePanicSF, &NameGridTexts::SGNameFireSF,
};

TEST(InitialNameGridTexts, CaptionsHeadersAndRowCounts) {
  struct Expect {
    const char* caption;
    const char* labelHeader;
    const char* textHeader;
    std::size_t rows;
  } expected[] = {
      {"Nomes das Zonas", "Zona", "Mensagem", 64},
      {"Nomes dos usuários", "Usuário", "Mensagem", 65},
      {"Nomes dos dispositivoss de barramento", "Perif.", "Mensagem", 16},
      {"Nomes das saídas programáveis", "Usuário", "Mensagem", 16},
      {"Mensagens de pânico Sem Fio", "Cód.", "Mensagem", 16},
      {"Mensagens de Incêndio Sem Fio", "Cód:", "Mensagem", 16},
  };
  const NameGridTexts t = initialNameGridTexts();
  for (std::size_t i = 0; i < std::size(kGrids); ++i) {
    const NameGrid& g = t.*kGrids[i];
    EXPECT_EQ(utf8FromCp1252(g.caption), expected[i].caption);
    EXPECT_EQ(utf8FromCp1252(g.headers[0]), expected[i].labelHeader);
    EXPECT_EQ(utf8FromCp1252(g.headers[1]), expected[i].textHeader);
    EXPECT_EQ(g.labels.size(), expected[i].rows);
    EXPECT_EQ(g.texts.size(), expected[i].rows);
  }
}

struct RowCase {
  std::size_t grid;  // index into kGrids
  std::size_t row;   // grid row, 1-based
  const char* label;
  const char* text;  // UTF-8
};

std::string caseName(const RowCase& c) {
  return "grid" + std::to_string(c.grid) + "_row" + std::to_string(c.row);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in RowCase's namespace; a
// failure then shows grid1_row62 instead of a raw dump of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << caseName(c);
}

class InitialLabels : public ::testing::TestWithParam<RowCase> {};

TEST_P(InitialLabels, RowReadsAsAtStart) {
  const RowCase& c = GetParam();
  const NameGridTexts t = initialNameGridTexts();
  const NameGrid& g = t.*kGrids[c.grid];
  EXPECT_EQ(g.labels[c.row - 1], c.label);
  EXPECT_EQ(utf8FromCp1252(g.texts[c.row - 1]), c.text);
}

// These rows sit at the edges of the numbering. Users start at label 0, so row 62 carries label
// 61. Devices change from Teclado to Receptor at row 5 and restart the count, so row 16 reads
// Receptor 12. Zone rows 63 and 64 exist but are blank.
INSTANTIATE_TEST_SUITE_P(
    Rows, InitialLabels,
    ::testing::Values(RowCase{0, 1, "1", "Zona 01"}, RowCase{0, 10, "10", "Zona 10"},
                      RowCase{0, 62, "62", "Zona 62"}, RowCase{0, 63, "", ""},
                      RowCase{0, 64, "", ""}, RowCase{1, 1, "0", "Usuário Master"},
                      RowCase{1, 2, "1", "Usuário 01"}, RowCase{1, 62, "61", "Usuário 61"},
                      RowCase{1, 63, "", ""}, RowCase{1, 65, "", ""},
                      RowCase{2, 1, "1", "Teclado 01"}, RowCase{2, 4, "4", "Teclado 04"},
                      RowCase{2, 5, "5", "Receptor 01"}, RowCase{2, 8, "8", "Receptor 04"},
                      RowCase{2, 16, "16", "Receptor 12"}, RowCase{3, 16, "16", "PGM 16"},
                      RowCase{4, 1, "1", "Pânico SF 01"}, RowCase{5, 16, "16", "Incêndio SF 16"}),
    [](const auto& info) { return caseName(info.param); });

TEST(NameText, CutKeepsTheFirstFourteenCharacters) {
  EXPECT_EQ(cutNameText("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMN");
  EXPECT_EQ(cutNameText("ABCDEFGHIJKLMN"), "ABCDEFGHIJKLMN");
  EXPECT_EQ(cutNameText("Sala"), "Sala");
  EXPECT_EQ(cutNameText(""), "");
}

// The limit of 14 stops 'a' only while the editor is closed: length 13 still takes it, 14 does
// not. Backspace and Enter pass at 14, and so does 'a' once the editor is open.
TEST(NameText, KeyRulesOfTheNameCell) {
  struct Case {
    std::size_t length;
    char key;
    bool editorOpened;
    bool accepted;
  } cases[] = {
      {13, 'a', false, true},  {14, 'a', false, false}, {20, 'a', false, false},
      {14, '\b', false, true}, {14, '\r', false, true}, {14, 'a', true, true},
      {0, 'a', false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameKeyAccepted(c.length, c.key, c.editorOpened), c.accepted)
        << c.length << " '" << c.key << "' " << c.editorOpened;
  }
}

}  // namespace
}  // namespace zelvox::messages
