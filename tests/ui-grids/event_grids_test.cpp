// The event code grid and its code editor, and the event list opened from a
// file of real-looking events.
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

#include <filesystem>

#include "events/event_code_table.h"
#include "events/event_file.h"
#include "grid_fixture.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

// Simulated clicks, keys and wheel notches go to two grids, and the cell texts are compared with
// the data behind them. A code edit travels from a line editor into the cell and on into the
// fixture's configuration image, where events::eventCode reads the byte back. Events take the
// other direction: a file is loaded into a buffer, which is handed to the read-only list. Both
// SetUp methods run the fixture's first, because it creates the grids, and then bring the grid's
// page to the front so that it can receive input.
class CodesGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    grid = grids->codesGrid();
    showPageOf(grid);
  }

  // A single click on the code column is enough to open the editor. The result is null when no
  // visible editor of that name exists, so callers assert on it before use.
  QLineEdit* openCodeEditor(int event) {
    click(grid, cell(grid, event, 2));
    return openEditor<QLineEdit>(grid, "CodeEdit");
  }

  // Not owned: the grid is a child of the fixture's pages and is destroyed with them in TearDown.
  CodesGrid* grid = nullptr;
};

// Grid rows carry the event number, so event 187 sits in the last row; cell() turns it into model
// row 186.
TEST_F(CodesGridTest, StartsWithTheFactoryCodesOfTheImage) {
  struct Case {
    int event;
    const char* name;
    const char* code;
  } const cases[] = {{1, "Desativação pelo usuário 01", "00"},
                     {153, "Perda de AC", "0D"},
                     {187, "Reset de data e hora", "27"}};
  EXPECT_EQ(grid->rowCount(), 187);
  for (const Case& c : cases) {
    EXPECT_EQ(shown(grid, c.event, 1), QString::fromUtf8(c.name));
    EXPECT_EQ(shown(grid, c.event, 2), QString::fromLatin1(c.code));
  }
}

// The cases use different events, so no edit builds on an earlier one. For "Gx3" the editor takes
// just the 3, which is padded to "03" in the cell and stored as 0x03.
TEST_F(CodesGridTest, TypedCodeReachesTheCellAndTheImage) {
  struct Case {
    const char* what;
    int event;
    const char* typed;  // over the whole code, then Enter
    const char* editor;
    const char* shown;
    std::uint8_t byte;
  } const cases[] = {
      {"one digit gets a leading zero", 153, "f", "F", "0F", 0x0F},
      {"two digits, letters in upper case", 100, "a7", "A7", "A7", 0xA7},
      {"non-hexadecimal letters refused", 101, "Gx3", "3", "03", 0x03},
      {"more than two digits refused", 102, "1234", "12", "12", 0x12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit* edit = openCodeEditor(c.event);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->hasFocus());
    // Left and top move by 1, right and bottom by 2: a 100x20 cell at (0,0) gives an editor at
    // (1,1) of size 101x21.
    EXPECT_EQ(edit->geometry(), grid->visualRect(cell(grid, c.event, 2)).adjusted(1, 1, 2, 2));
    // The typed text has to replace the loaded code; with two digits already present, further ones
    // would be refused.
    edit->selectAll();
    type(QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.editor));
    key(Qt::Key_Return);
    EXPECT_EQ(shown(grid, c.event, 2), QString::fromLatin1(c.shown));
    EXPECT_EQ(events::eventCode(image, static_cast<std::size_t>(c.event)), c.byte);
    EXPECT_EQ(openEditor<QLineEdit>(grid, "CodeEdit"), nullptr);
  }
}

TEST_F(CodesGridTest, EmptiedEditorKeepsTheCode) {
  QLineEdit* edit = openCodeEditor(154);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("0E"));
  // End puts the cursor behind the last digit and drops any selection, so two Backspaces remove
  // exactly the two digits.
  key(Qt::Key_End);
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  EXPECT_TRUE(edit->text().isEmpty());
  click(grid, cell(grid, 150, 1));  // leaving it
  EXPECT_EQ(shown(grid, 154, 2), QStringLiteral("0E"));
  EXPECT_EQ(events::eventCode(image, 154), 0x0E);
}

TEST_F(CodesGridTest, KeysDoNothingAndTheWheelScrollsAndClosesTheEditor) {
  ASSERT_NE(openCodeEditor(3), nullptr);
  // Nothing is selected here first, so the 0x04 expected below also shows that typing into a
  // freshly opened editor replaces the old code.
  type(QStringLiteral("4"));
  const QModelIndex current = grid->currentIndex();
  wheel(grid, 1);
  EXPECT_EQ(grid->topRow(), 1);
  EXPECT_EQ(grid->currentIndex(), current);
  EXPECT_EQ(openEditor<QLineEdit>(grid, "CodeEdit"), nullptr);
  EXPECT_EQ(events::eventCode(image, 3), 0x04);  // leaving stored it
  // key() sends to the focused widget; with the editor closed, the grid needs the focus to be the
  // one that gets these keys.
  grid->setFocus();
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_A}) {
    key(k);
    EXPECT_EQ(grid->currentIndex(), current) << k;
  }
  // A name cell opens nothing.
  click(grid, cell(grid, 5, 1));
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
}

// The byte is written behind the grid's back, so showCodes has to run before the cell is read.
TEST_F(CodesGridTest, ShowCodesFollowsTheImage) {
  events::setEventCode(image, 77, 0x5C);
  grid->showCodes();
  EXPECT_EQ(shown(grid, 77, 2), QStringLiteral("5C"));
}

class EventsGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    grid = grids->eventsGrid();
    showPageOf(grid);
    const std::filesystem::path file =
        std::filesystem::path(ZELVOX_TEST_DATA_DIR) / "grid_events.evm";
    // A fatal failure in SetUp keeps the test body from running, so a missing or bad file is
    // reported here and not as wrong cells.
    ASSERT_TRUE(events::loadEvm(file, buffer).ok());
    grid->showEvents(buffer, 0x90);
    // Lets pending layout and scroll events finish before a test reads scroll positions.
    QApplication::processEvents();
  }

  // As a member it outlives the grids, which TearDown destroys before the fixture's members go.
  events::EventBuffer buffer;
  EventsGrid* grid = nullptr;
};

// The 34 events fill the end of the 256 rows: the oldest is in row 256 - 34 + 1 = 223, the newest
// in row 256.
TEST_F(EventsGridTest, ShowsTheFileNewestLastWithAlarmsInRed) {
  ASSERT_EQ(grid->rowCount(), 256);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(),
            QString::fromUtf8("Data / Horário"));
  // The file holds 34 events in slots 0-33; slot 33 is the newest.
  struct Case {
    int row;
    const char* date;
    const char* event;
    const char* number;
    const char* partition;
    bool red;
  } const cases[] = {
      {256, "19/12/2026 - 19:00:45", "Ativação pelo Usuário", "7", "0", false},
      {223, "14/12/2026 - 07:58:12", "Desativação pelo usuário", "3", "0", false},
      {227, "15/12/2026 - 02:14:51", "Disparo", "5", "0", true},
      {242, "17/12/2026 - 11:20:00", "Pânico Audível", "112", "0", true},
      {231, "15/12/2026 - 18:55:17", "Bypass na zona", "12", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(shown(grid, c.row, 0), QString::number(c.row));
    EXPECT_EQ(shown(grid, c.row, 1), QString::fromLatin1(c.date));
    EXPECT_EQ(shown(grid, c.row, 2), QString::fromUtf8(c.event));
    EXPECT_EQ(shown(grid, c.row, 3), QString::fromLatin1(c.number));
    EXPECT_EQ(shown(grid, c.row, 4), QString::fromLatin1(c.partition));
    EXPECT_EQ(shown(grid, c.row, 5), QString::fromLatin1(c.partition));
    const QVariant fg = cell(grid, c.row, 2).data(Qt::ForegroundRole);
    // A cell without a foreground of its own returns an invalid variant, which counts as not red.
    EXPECT_EQ(fg.isValid() && fg.value<QBrush>().color() == QColor(Qt::red), c.red);
  }
  EXPECT_EQ(shown(grid, 1, 2), QStringLiteral("-"));  // an empty slot
  EXPECT_EQ(shown(grid, 1, 0), QStringLiteral("1"));
}

TEST_F(EventsGridTest, ScrolledToTheNewestAndReadOnly) {
  EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
  // Without a scroll range the comparison above would hold trivially, as value and maximum would
  // both be 0.
  EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
  const int top = grid->topRow();
  // The list starts at its end, so an upward notch is the one that can move it.
  wheel(grid, -1);
  EXPECT_EQ(grid->topRow(), top - 1);
  doubleClick(grid, cell(grid, 250, 2));
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
  const QModelIndex current = grid->currentIndex();
  for (Qt::Key k : {Qt::Key_Up, Qt::Key_Home, Qt::Key_F2, Qt::Key_X}) {
    key(k);
    EXPECT_EQ(grid->currentIndex(), current) << k;
  }
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
}

}  // namespace
}  // namespace zelvox::ui::grids
