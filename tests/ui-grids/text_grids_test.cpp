// The free-text grids: phone numbers and keypad names, their typing rules, the
// 14-character cut on store and the labels they start with.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "grid_fixture.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/phones_grid.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

// Drives the phone and name grids with key events and compares the editor text and the stored
// record with what the typing rules allow. Tests that preset text in the record call
// showEditorState() before they click, so that the grid shows it. A single click leaves a text
// cell closed and the first accepted key opens it, while a double click opens it on the old text.
// Rows count from 1, and these constants select the grid that nameGrid() returns.
constexpr int kZones = 0, kUsers = 1, kDevices = 2, kPgm = 3;

class PhonesGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    grid = grids->phonesGrid();
    showPageOf(grid);
  }
  // Returns a reference, so a test can both preset and read the number. The slot is the index
  // itself: slot 3 is PhonesGrid[3][2], with no subtraction.
  std::string& number(int slot) { return state.PhonesGrid[static_cast<std::size_t>(slot)][2]; }

  PhonesGrid* grid = nullptr;
};

TEST_F(PhonesGridTest, NumbersTakeOnlyPhoneCharactersUpToTwenty) {
  struct Case {
    const char* what;
    const char* before;
    const char* typed;  // the first key opens the editor on the cell
    const char* after;
  } const cases[] = {
      {"letters and dashes refused", "", "1a2-3b", "123"},
      {"space, comma, star and hash taken", "", "0 1,*#9", "0 1,*#9"},
      {"full number takes nothing more", "12345678901234567890", "5", "12345678901234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the result of the one before, so the order of the cases does not
    // matter.
    number(3) = c.before;
    grids->showEditorState();
    click(grid, cell(grid, 3, 2));
    // In the full-number case the first key is refused on the closed cell, so the old number stays
    // whole instead of being replaced by "5".
    type(QString::fromLatin1(c.typed));
    key(Qt::Key_Return);
    EXPECT_EQ(number(3), c.after);
    EXPECT_EQ(anyOpenEditor(grid), nullptr);
  }
}

TEST_F(PhonesGridTest, FullNumberStillTakesBackspace) {
  number(1) = "12345678901234567890";
  grids->showEditorState();
  doubleClick(grid, cell(grid, 1, 2));
  auto* edit = openEditor<QLineEdit>(grid, "PhonesGridEditor");
  ASSERT_NE(edit, nullptr);
  key(Qt::Key_End);
  // The 9 is refused at 20 characters. Backspace then leaves 19, which makes room for exactly one
  // more, the hash.
  type(QStringLiteral("9"));
  EXPECT_EQ(edit->text().size(), 20);
  key(Qt::Key_Backspace);
  type(QStringLiteral("#"));
  key(Qt::Key_Return);
  EXPECT_EQ(number(1), "1234567890123456789#");
}

TEST_F(PhonesGridTest, LabelsAndFunctionsAreNotEditable) {
  EXPECT_EQ(shown(grid, 1, 0), QStringLiteral("       1"));
  EXPECT_EQ(shown(grid, 8, 1), QStringLiteral(" Pessoal #5"));
  EXPECT_EQ(grid->model()->rowCount(), 8);
  click(grid, cell(grid, 2, 1));
  // 7 is a valid phone character, so it is the column that refuses it, not the character filter.
  type(QStringLiteral("7"));
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
  EXPECT_EQ(state.PhonesGrid[2][1], " Monitoramento #2");
}

class NameGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    showPageOf(grids->nameGrid(kZones));
  }
  // Meant for kZones and kPgm: any other value also returns the PGM names. Unlike the phone
  // record, the texts count from 0, so row 1 is texts[0].
  std::string& text(int which, int row) {
    return (which == kZones ? state.names.SGNameZones : state.names.SGNamePGM)
        .texts[static_cast<std::size_t>(row - 1)];
  }
};

TEST_F(NameGridTest, FullNameRefusesLettersInAnOpenEditor) {
  NameGrid* grid = grids->nameGrid(kZones);
  text(kZones, 2) = "Porta da frent";  // 14 characters
  grids->showEditorState();
  doubleClick(grid, cell(grid, 2, 1));
  auto* edit = openEditor<QLineEdit>(grid, "NameEditor");
  ASSERT_NE(edit, nullptr);
  key(Qt::Key_End);
  type(QStringLiteral("e"));
  EXPECT_EQ(edit->text(), QStringLiteral("Porta da frent"));
  // Removing one character from the full name frees one place, which the x then takes.
  key(Qt::Key_Backspace);
  type(QStringLiteral("x"));
  EXPECT_EQ(edit->text(), QStringLiteral("Porta da frenx"));
  key(Qt::Key_Return);
  EXPECT_EQ(text(kZones, 2), "Porta da frenx");
}

TEST_F(NameGridTest, TypingOnAClosedCellReplacesTheWholeName) {
  NameGrid* grid = grids->nameGrid(kZones);
  text(kZones, 4) = "Porta da frent";
  grids->showEditorState();
  click(grid, cell(grid, 4, 1));
  ASSERT_EQ(anyOpenEditor(grid), nullptr);
  // The first key opens the editor and replaces the old 14 characters, so the length limit does
  // not block it. The keys after it append, giving "Sala é".
  type(QStringLiteral("S"));
  ASSERT_NE(openEditor<QLineEdit>(grid, "NameEditor"), nullptr);
  type(QString::fromUtf8("ala é"));
  key(Qt::Key_Return);
  EXPECT_EQ(text(kZones, 4), "Sala \xE9");  // Windows-1252 in the record
  EXPECT_EQ(shown(grid, 4, 1), QString::fromUtf8("Sala é"));
}

TEST_F(NameGridTest, PastedNameKeepsItsFirstFourteenCharacters) {
  struct Case {
    int which;
    // The pasted text has 20 characters. Zone names keep 14, including the blank after "lado",
    // while PGM names keep all 20.
    const char* stored;
  } const cases[] = {{kZones, "Corredor lado "}, {kPgm, "Corredor lado norte!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    NameGrid* grid = grids->nameGrid(c.which);
    // The parent has to be shown as well, since a child of a hidden widget stays invisible and
    // could not take the clicks and the focus.
    grid->parentWidget()->show();  // the PGM names are not shown in the program
    grid->show();
    QGuiApplication::clipboard()->setText(QStringLiteral("Corredor lado norte!"));
    doubleClick(grid, cell(grid, 1, 1));
    ASSERT_NE(openEditor<QLineEdit>(grid, "NameEditor"), nullptr);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Return);
    EXPECT_EQ(text(c.which, 1), c.stored);
  }
}

TEST_F(NameGridTest, InitialLabels) {
  NameGrid* users = grids->nameGrid(kUsers);
  EXPECT_EQ(users->model()->rowCount(), 62);
  EXPECT_EQ(shown(users, 1, 1), QString::fromUtf8("Usuário Master"));
  // The numbers in column 0 run one behind the rows, because the master user comes first: row 2
  // shows 1.
  EXPECT_EQ(shown(users, 2, 0), QStringLiteral("1"));
  EXPECT_EQ(shown(users, 2, 1), QString::fromUtf8("Usuário 01"));
  NameGrid* devices = grids->nameGrid(kDevices);
  ASSERT_EQ(devices->model()->rowCount(), 8);
  // The first four rows are keypads and the next four receivers, each numbered from 01, so row 6
  // is "Receptor 02".
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(shown(devices, n, 1), QStringLiteral("Teclado %1").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(shown(devices, n + 4, 1),
              QStringLiteral("Receptor %1").arg(n, 2, 10, QLatin1Char('0')));
  }
  EXPECT_EQ(grids->nameGrid(kZones)->model()->rowCount(), 24);  // one per zone of the model
  EXPECT_EQ(grids->nameGrid(kZones)->model()->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral("Mensagem"));
}

}  // namespace
}  // namespace zelvox::ui::grids
