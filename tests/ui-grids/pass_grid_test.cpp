// The users grid: how codes are shown, loaded into the code editor and stored,
// the permission editors, the "N/A" rows, the six-digit option and the wheel.
#include <QComboBox>
#include <QLineEdit>

#include "grid_fixture.h"
#include "image/pass_codes.h"
#include "ui/grids/banded_delegate.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/pass_grid_model.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

// --- The code rules ------------------------------------------------------------

struct ShownCase {
  const char* code;
  const char* extension;
  int row;
  bool six;
  const char* shown;
  const char* loaded;  // into the code editor
};

TEST(PassCodes, ShownAndLoadedByRowAndOption) {
  const ShownCase cases[] = {
      {"8306", "00", 1, false, "8306", "8306"},       // master, four digits
      {"5024", "13", 64, false, "502413", "502413"},  // remote config: always six
      {"1234", "", 10, true, "123400", "123400"},     // six digits, no extension yet
      {"12", "", 10, false, "0012", "0012"},          // short code: leading zeros
      {"12", "34", 10, true, "001234", "120034"},     // six-digit editor: digits, zeros, ext
      {"", "55", 10, false, "", "0000"},              // no code
      {"ab", "", 10, false, "", "0000"},              // not a number
      {"1234", "56", 63, false, "1234", "1234"},      // installer follows the option
      {"1234", "x", 64, false, "123400", "123400"},   // bad extension reads as none
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << "/" << c.extension << " row " << c.row);
    EXPECT_EQ(image::displayedCode(c.code, c.extension, c.row, c.six), c.shown);
    EXPECT_EQ(image::codeEditorText(c.code, c.extension, c.row, c.six), c.loaded);
  }
  EXPECT_EQ(image::codeEditorMask(63, false), "0000; ");
  EXPECT_EQ(image::codeEditorMask(64, false), "000000; ");
  EXPECT_EQ(image::codeEditorMask(1, true), "000000; ");
}

struct StoreCase {
  const char* what;
  const char* text;
  bool changed;
  int row;
  bool six;
  const char* code;
  const char* extension;
  bool stored;
};

TEST(PassCodes, StoreOnLeavingTheEditor) {
  const StoreCase cases[] = {
      {"clear an ordinary code", " 234", true, 10, false, "", "00", true},
      {"clear on row 62", "      ", true, 62, true, "", "00", true},
      {"master keeps its code", " 234", true, 1, false, "1234", "00", false},
      {"installer keeps its code", " 234", true, 63, false, "1234", "00", false},
      {"remote config keeps its code", " 23456", true, 64, false, "1234", "00", false},
      {"incomplete text dropped", "12 4", true, 10, false, "1234", "00", false},
      {"unchanged text dropped", "4321", false, 10, false, "1234", "00", false},
      {"four digits keep the extension", "4321", true, 10, false, "4321", "00", true},
      {"six digits set the extension", "654321", true, 10, true, "6543", "21", true},
      {"row 64 always six", "654321", true, 64, false, "6543", "21", true},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string code = "1234";
    std::string extension = "00";
    EXPECT_EQ(image::storeEditedCode(c.text, c.changed, c.row, c.six, code, extension), c.stored);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(extension, c.extension);
  }
}

// --- The grid ----------------------------------------------------------------

class PassGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    grid = grids->passGrid();
    showPageOf(grid);
  }

  void setCode(int row, const char* code, const char* extension = "00") {
    state.PassGrid[static_cast<std::size_t>(row)][1] = code;
    state.PassGrid[static_cast<std::size_t>(row)][6] = extension;
    grids->showEditorState();
  }

  QLineEdit* openCodeEditor(int row) {
    click(grid, cell(grid, row, 1));
    return openEditor<QLineEdit>(grid, "MEdtPasswd");
  }

  // Leaves the open editor the way a user does: by clicking a label cell.
  void leave() { click(grid, cell(grid, 30, 0)); }

  const std::string& stored(int row, int column) const {
    return state.PassGrid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  PassGrid* grid = nullptr;
};

TEST_F(PassGridTest, CodeEditorMaskAndTextByRowAndOption) {
  struct Case {
    int row;
    bool six;
    const char* mask;
    const char* loaded;
  } const cases[] = {
      {1, false, "0000", "8306"},
      {64, false, "000000", "502413"},
      {1, true, "000000", "830600"},
      {10, false, "0000", "0000"},  // an empty slot loads zeros
  };
  auto* six = pages->findChild<QCheckBox*>(QStringLiteral("ChkBoxSenhaSeisDigitos"));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " six " << c.six);
    six->setChecked(c.six);
    QLineEdit* edit = openCodeEditor(c.row);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->inputMask(), QString::fromLatin1(c.mask));  // optional digits, blank ' '
    EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.loaded));
    EXPECT_TRUE(edit->hasFocus());
    // Over the cell, one pixel in and one pixel larger, on the row's colour.
    EXPECT_EQ(edit->geometry(), grid->visualRect(cell(grid, c.row, 1)).adjusted(1, 1, 2, 2));
    EXPECT_EQ(edit->palette().color(QPalette::Base), bandColour(c.row));
    leave();
    EXPECT_EQ(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
  }
}

TEST_F(PassGridTest, DeletingTheFirstDigitClearsOnlyOrdinaryCodes) {
  struct Case {
    int row;
    bool cleared;
  } const cases[] = {{10, true}, {62, true}, {1, false}, {63, false}, {64, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row);
    setCode(c.row, "1234");
    QLineEdit* edit = openCodeEditor(c.row);
    ASSERT_NE(edit, nullptr);
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_TRUE(edit->displayText().startsWith(u' '));
    leave();
    EXPECT_EQ(stored(c.row, 1), c.cleared ? "" : "1234");
    EXPECT_EQ(stored(c.row, 6), "00");  // the extension is never touched by a clear
  }
  // Row 10 now has no code: its permissions read "N/A" and open nothing.
  for (int column = 2; column <= 5; ++column) {
    EXPECT_EQ(shown(grid, 10, column), QStringLiteral("N/A"));
    click(grid, cell(grid, 10, column));
    EXPECT_EQ(anyOpenEditor(grid), nullptr) << column;
  }
}

TEST_F(PassGridTest, IncompleteCodeIsDroppedAndATypedCodeStored) {
  setCode(10, "1234");
  QLineEdit* edit = openCodeEditor(10);
  ASSERT_NE(edit, nullptr);
  edit->setCursorPosition(2);
  key(Qt::Key_Delete);
  EXPECT_EQ(edit->displayText(), QStringLiteral("12 4"));
  leave();
  EXPECT_EQ(stored(10, 1), "1234");

  // An empty slot gets a code by typing it over the zeros; Enter stores it.
  ASSERT_EQ(stored(5, 1), "");
  ASSERT_NE(openCodeEditor(5), nullptr);
  type(QStringLiteral("4321"));
  key(Qt::Key_Return);
  EXPECT_EQ(stored(5, 1), "4321");
  EXPECT_EQ(shown(grid, 5, 1), QStringLiteral("4321"));
  EXPECT_EQ(shown(grid, 5, 2), QString::fromUtf8("Bloqueada na partição"));
  EXPECT_EQ(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
}

TEST_F(PassGridTest, PermissionEditorsIgnoreKeysAndStoreAMousePick) {
  struct Case {
    int column;
    const char* editor;
    const char* picked;
  } const cases[] = {{2, "ComboBox1", "Permitida na partição"},
                     {3, "ComboBox1", "Permitida na partição"},
                     {4, "ComboBox3", "Somente Ativa"},
                     {5, "ComboBox2", "Permitido"}};
  setCode(20, "2020");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    click(grid, cell(grid, 20, c.column));
    auto* combo = openEditor<QComboBox>(grid, c.editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    for (Qt::Key k : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_P, Qt::Key_Home}) {
      key(k);
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(stored(20, c.column), "0");
    pick(combo, 1);
    EXPECT_EQ(stored(20, c.column), "1");
    EXPECT_EQ(shown(grid, 20, c.column), QString::fromUtf8(c.picked));
    EXPECT_EQ(anyOpenEditor(grid), nullptr);
    EXPECT_TRUE(grid->hasFocus());
  }
  // Clicking the current cell opens its editor again.
  ASSERT_EQ(grid->currentIndex(), cell(grid, 20, 5));
  click(grid, cell(grid, 20, 5));
  EXPECT_NE(openEditor<QComboBox>(grid, "ComboBox2"), nullptr);
  // Opened again, the editor shows the stored value.
  click(grid, cell(grid, 20, 4));
  auto* combo = openEditor<QComboBox>(grid, "ComboBox3");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), 1);
}

// A user's permission by keyboard alone: arrows to the cell, F2 or Space opens its list,
// Down and Enter pick.
TEST_F(PassGridTest, PermissionByKeyboardAlone) {
  setCode(20, "2020");
  grid->setCurrentIndex(cell(grid, 20, 0));
  grid->setFocus();
  key(Qt::Key_Right);  // the code's editor, where the arrows move the cursor
  ASSERT_NE(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
  key(Qt::Key_Tab);  // on to the next cell, the code kept
  ASSERT_EQ(grid->currentIndex(), cell(grid, 20, 2));
  EXPECT_EQ(stored(20, 1), "2020");
  auto* combo = openEditor<QComboBox>(grid, "ComboBox1");
  ASSERT_NE(combo, nullptr);
  key(Qt::Key_Right);  // on to "Partição B", then back
  key(Qt::Key_Left);
  combo = openEditor<QComboBox>(grid, "ComboBox1");
  ASSERT_NE(combo, nullptr);
  key(Qt::Key_F2);
  ASSERT_TRUE(combo->view()->isVisible());
  QTest::keyClick(combo->view(), Qt::Key_Down);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(stored(20, 2), "1");
  EXPECT_EQ(stored(20, 3), "0");
  EXPECT_TRUE(grid->hasFocus());
  // Space on the cell opens the list again, with the stored value chosen.
  key(Qt::Key_Space);
  combo = openEditor<QComboBox>(grid, "ComboBox1");
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
  EXPECT_EQ(combo->currentIndex(), 1);
  QTest::keyClick(combo->view(), Qt::Key_Escape);
}

TEST_F(PassGridTest, SpecialRowsShowNotApplicableAndOpenNothing) {
  for (int row : {1, 62, 63, 64}) {
    state.PassGrid[static_cast<std::size_t>(row)][2] = "1";
  }
  grids->showEditorState();
  for (int row : {1, 62, 63, 64}) {
    for (int column = 2; column <= 5; ++column) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
      EXPECT_EQ(shown(grid, row, column), QStringLiteral("N/A"));
      click(grid, cell(grid, row, column));
      EXPECT_EQ(anyOpenEditor(grid), nullptr);
    }
  }
}

TEST_F(PassGridTest, BadPermissionCellsAreRepairedToZero) {
  setCode(7, "7777");
  state.PassGrid[7][3] = "x";
  grids->showEditorState();
  EXPECT_EQ(stored(7, 3), "0");
  EXPECT_EQ(shown(grid, 7, 3), QString::fromUtf8("Bloqueada na partição"));
}

TEST_F(PassGridTest, SixDigitOptionChangesOnlyTheView) {
  setCode(1, "8306", "");
  auto* six = pages->findChild<QCheckBox*>(QStringLiteral("ChkBoxSenhaSeisDigitos"));
  EXPECT_EQ(shown(grid, 1, 1), QStringLiteral("8306"));
  six->setChecked(true);
  EXPECT_EQ(shown(grid, 1, 1), QStringLiteral("830600"));
  EXPECT_EQ(stored(1, 1), "8306");
  EXPECT_EQ(stored(1, 6), "");
  six->setChecked(false);
  EXPECT_EQ(shown(grid, 1, 1), QStringLiteral("8306"));
}

TEST_F(PassGridTest, WheelScrollsOneRowAndClosesTheEditor) {
  setCode(3, "3333");
  QLineEdit* edit = openCodeEditor(3);
  ASSERT_NE(edit, nullptr);
  const QModelIndex current = grid->currentIndex();
  const int top = grid->topRow();
  wheel(grid, 1);
  EXPECT_EQ(grid->topRow(), top + 1);
  EXPECT_EQ(grid->currentIndex(), current);
  EXPECT_EQ(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
  wheel(grid, -1);
  EXPECT_EQ(grid->topRow(), top);
  wheel(grid, -1);  // already at the top
  EXPECT_EQ(grid->topRow(), top);
  EXPECT_EQ(stored(3, 1), "3333");
}

TEST_F(PassGridTest, ChangingPageClosesTheEditorAndKeepsTheEdit) {
  QLineEdit* edit = openCodeEditor(6);
  ASSERT_NE(edit, nullptr);
  type(QStringLiteral("6543"));
  pages->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(stored(6, 1), "6543");
  showPageOf(grid);
  EXPECT_EQ(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
}

}  // namespace
}  // namespace zelvox::ui::grids
