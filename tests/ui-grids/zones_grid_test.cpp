// The zones grid: the "N/A" rule per model, the choice editors, the keyboard
// that moves nothing and the wheel.
#include <QComboBox>

#include "grid_fixture.h"
#include "image/model_table.h"
#include "ui/grids/zones_grid.h"
#include "ui/grids/zones_grid_model.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

class ZonesGridTest : public GridsFixture {
 protected:
  void SetUp() override {
    GridsFixture::SetUp();
    grid = grids->zonesGrid();
    showPageOf(grid);
  }

  void selectModel(int model) {
    state.RadioGroup_modelo_KVR = model;
    image::ApplyModelProfile(image, state);
    grids->showEditorState();
  }

  const std::string& stored(int zone, int column) const {
    return state.ZonesGrid[static_cast<std::size_t>(zone)][static_cast<std::size_t>(column)];
  }

  ZonesGrid* grid = nullptr;
};

TEST_F(ZonesGridTest, NotApplicableCellsFollowTheModel) {
  struct Case {
    int model;
    int zones;
    int firstNA;
    int lastNA;
  } const cases[] = {{0, 24, 11, 18}, {1, 32, 17, 32}, {2, 48, 25, 48}, {3, 48, 25, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << c.model);
    selectModel(c.model);
    ASSERT_EQ(grid->model()->rowCount(), c.zones);
    for (int zone = 1; zone <= c.zones; ++zone) {
      const bool na = zone >= c.firstNA && zone <= c.lastNA;
      for (int column : {4, 5, 7}) {
        EXPECT_EQ(shown(grid, zone, column) == QStringLiteral("N/A"), na)
            << "zone " << zone << " column " << column;
      }
      EXPECT_EQ(shown(grid, zone, 6), QString::fromUtf8("Não"));
    }
  }
}

TEST_F(ZonesGridTest, FactoryStartEnablesEveryZone) {
  for (int zone = 1; zone <= grid->model()->rowCount(); ++zone) {
    EXPECT_EQ(shown(grid, zone, 0), QString::number(zone));
    EXPECT_EQ(shown(grid, zone, 1), QStringLiteral("Nenhuma"));
    EXPECT_EQ(shown(grid, zone, 2), QStringLiteral("Sim"));
    EXPECT_EQ(shown(grid, zone, 3), QStringLiteral("Comum"));
  }
}

TEST_F(ZonesGridTest, NotApplicableCellsAndZoneNumbersOpenNothing) {
  for (int column : {0, 4, 5, 7}) {
    click(grid, cell(grid, 12, column));
    EXPECT_EQ(anyOpenEditor(grid), nullptr) << column;
  }
  state.ZonesGrid[3][1] = "partição?";
  click(grid, cell(grid, 3, 1));
  EXPECT_EQ(anyOpenEditor(grid), nullptr) << "a cell that holds no number";
}

TEST_F(ZonesGridTest, EditorsArePresetAndStoreTheMousePick) {
  struct Case {
    int zone;
    int column;
    const char* editor;
    int items;
    int preset;
    int picked;
    const char* stored;
    const char* shown;
  } const cases[] = {
      {2, 1, "ComboBox5", 3, 2, 2, "2", "Nenhuma"},
      {2, 1, "ComboBox5", 3, 2, 1, "1", "Partição B"},
      {4, 3, "ComboBox6", 7, 0, 6, "6", "Incêndio"},
      {5, 2, "ComboBox9", 2, 1, 0, "0", "Não"},
      {6, 4, "ComboBox9", 2, 0, 1, "1", "Sim"},
      {9, 8, "ComboBox9", 2, 0, 1, "1", "Sim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zone " << c.zone << " column " << c.column);
    click(grid, cell(grid, c.zone, 0));
    click(grid, cell(grid, c.zone, c.column));
    auto* combo = openEditor<QComboBox>(grid, c.editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), c.items);
    EXPECT_EQ(combo->currentIndex(), c.preset);
    // The arrows move the current cell and back; the editor opens again on the same value.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    ASSERT_EQ(grid->currentIndex(), cell(grid, c.zone, c.column));
    combo = openEditor<QComboBox>(grid, c.editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), c.preset);
    EXPECT_EQ(stored(c.zone, c.column), std::to_string(c.preset));
    pick(combo, c.picked);
    EXPECT_EQ(stored(c.zone, c.column), c.stored);
    EXPECT_EQ(shown(grid, c.zone, c.column), QString::fromUtf8(c.shown));
    EXPECT_EQ(anyOpenEditor(grid), nullptr);
  }
}

// Typed keys, paging and Enter do nothing in the grid; the arrow keys move the current cell
// (from the grid and from an open editor alike), opening the editor of the cell they reach.
TEST_F(ZonesGridTest, OnlyTheArrowKeysMoveTheCurrentCell) {
  click(grid, cell(grid, 5, 0));
  const QModelIndex current = grid->currentIndex();
  ASSERT_TRUE(grid->hasFocus());
  for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Return, Qt::Key_2,
                    Qt::Key_S}) {
    key(k);
    EXPECT_EQ(grid->currentIndex(), current) << k;
  }
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
  const struct {
    Qt::Key key;
    int zone;
    int column;
    const char* editor;  // opened on the cell reached; none for the zone number
  } moves[] = {
      {Qt::Key_Right, 5, 1, "ComboBox5"}, {Qt::Key_Right, 5, 2, "ComboBox9"},
      {Qt::Key_Right, 5, 3, "ComboBox6"}, {Qt::Key_Down, 6, 3, "ComboBox6"},
      {Qt::Key_Left, 6, 2, "ComboBox9"},  {Qt::Key_Up, 5, 2, "ComboBox9"},
  };
  const auto before5 = state.ZonesGrid[5];
  const auto before6 = state.ZonesGrid[6];
  for (const auto& m : moves) {
    key(m.key);
    EXPECT_EQ(grid->currentIndex(), cell(grid, m.zone, m.column)) << m.key;
    EXPECT_NE(openEditor<QComboBox>(grid, m.editor), nullptr) << m.editor;
  }
  EXPECT_EQ(state.ZonesGrid[5], before5);  // moving stores nothing
  EXPECT_EQ(state.ZonesGrid[6], before6);
}

// Space or F2 opens the cell's list; the arrows move its highlight and Enter picks, which
// stores like a mouse pick and gives the focus back to the grid; Escape picks nothing.
TEST_F(ZonesGridTest, SpaceOrF2OpensTheListAndEnterPicks) {
  const struct {
    Qt::Key opener;
    int zone;
    int column;
    const char* editor;
    Qt::Key move;
    int moves;
    Qt::Key closer;
    const char* stored;
  } cases[] = {
      {Qt::Key_Space, 4, 3, "ComboBox6", Qt::Key_Down, 6, Qt::Key_Return, "6"},  // Incêndio
      {Qt::Key_F2, 7, 1, "ComboBox5", Qt::Key_Up, 1, Qt::Key_Return, "1"},       // Partição B
      {Qt::Key_Space, 8, 8, "ComboBox9", Qt::Key_Down, 1, Qt::Key_Escape, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    grid->setCurrentIndex(cell(grid, c.zone, 0));
    grid->setFocus();
    for (int i = 0; i < c.column; ++i) {
      key(Qt::Key_Right);
    }
    auto* combo = openEditor<QComboBox>(grid, c.editor);
    ASSERT_NE(combo, nullptr);
    key(c.opener);
    ASSERT_TRUE(combo->view()->isVisible());
    const std::string before = stored(c.zone, c.column);
    for (int i = 0; i < c.moves; ++i) {
      QTest::keyClick(combo->view(), c.move);
    }
    EXPECT_EQ(stored(c.zone, c.column), before);  // a highlight is no pick
    QTest::keyClick(combo->view(), c.closer);
    QApplication::processEvents();
    EXPECT_EQ(stored(c.zone, c.column), c.stored);
    if (c.closer == Qt::Key_Return) {
      EXPECT_EQ(anyOpenEditor(grid), nullptr);
      EXPECT_TRUE(grid->hasFocus());
    }
  }
}

TEST_F(ZonesGridTest, WheelScrollsOneRowAndClosesTheEditor) {
  selectModel(2);  // 48 zones: more than the page shows
  click(grid, cell(grid, 2, 3));
  ASSERT_NE(openEditor<QComboBox>(grid, "ComboBox6"), nullptr);
  const QModelIndex current = grid->currentIndex();
  wheel(grid, 2);
  EXPECT_EQ(grid->topRow(), 2);
  EXPECT_EQ(grid->currentIndex(), current);
  EXPECT_EQ(anyOpenEditor(grid), nullptr);
  EXPECT_EQ(stored(2, 3), "0");
  // The wheel over an open editor scrolls the grid, it never changes the item.
  click(grid, cell(grid, 5, 3));
  auto* combo = openEditor<QComboBox>(grid, "ComboBox6");
  ASSERT_NE(combo, nullptr);
  wheel(combo, 1);
  EXPECT_EQ(stored(5, 3), "0");
  EXPECT_EQ(grid->topRow(), 3);
}

}  // namespace
}  // namespace zelvox::ui::grids
