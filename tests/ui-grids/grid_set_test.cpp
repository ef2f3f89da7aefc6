// Installing the grids: each takes the place of the page's placeholder of the
// same name, and an editor left open is stored before the record is read back.
#include <QLineEdit>

#include "grid_fixture.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/phones_grid.h"
#include "ui/grids/zones_grid.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

// Checks what GridSet does across grids: taking over the placeholders, storing open editors and
// rendering the record again. The last two meet the same situation, digits typed into a users cell
// but not yet left, and must end in opposite ways: commitEditors writes them to the record,
// showEditorState throws them away in favour of the record.
TEST_F(GridsFixture, GridsReplaceTheirPlaceholders) {
  const std::pair<const char*, QWidget*> placed[] = {
      {"PassGrid", grids->passGrid()},      {"ZonesGrid", grids->zonesGrid()},
      {"PhonesGrid", grids->phonesGrid()},  {"SGNameZones", grids->nameGrid(0)},
      {"SGNameUsers", grids->nameGrid(1)},  {"SGNameDevices", grids->nameGrid(2)},
      {"SGNamePGM", grids->nameGrid(3)},    {"SGNamePanicSF", grids->nameGrid(4)},
      {"SGNameFireSF", grids->nameGrid(5)}, {"EventsGrid", grids->eventsGrid()},
      {"CodesGrid", grids->codesGrid()},
  };
  for (const auto& [name, grid] : placed) {
    SCOPED_TRACE(name);
    ASSERT_NE(grid, nullptr);
    const QList<QWidget*> found = pages->findChildren<QWidget*>(QString::fromLatin1(name));
    ASSERT_EQ(found.size(), 1);  // the placeholder is gone
    EXPECT_EQ(found.front(), grid);
    ASSERT_NE(grid->parentWidget(), nullptr);
    // indexOf gives -1 for a widget outside the layout, so this catches a grid that was merely
    // given the right parent.
    EXPECT_GE(grid->parentWidget()->layout()->indexOf(grid), 0);
  }
}

TEST_F(GridsFixture, CommitStoresOpenEditors) {
  PassGrid* users = grids->passGrid();
  showPageOf(users);
  click(users, cell(users, 9, 1));
  ASSERT_NE(openEditor<QLineEdit>(users, "MEdtPasswd"), nullptr);
  type(QStringLiteral("1590"));
  // No Enter or click elsewhere came before, so the digits can reach the record through this call
  // alone.
  grids->commitEditors();
  EXPECT_EQ(state.PassGrid[9][1], "1590");
  EXPECT_EQ(openEditor<QLineEdit>(users, "MEdtPasswd"), nullptr);
}

TEST_F(GridsFixture, RenderingTheRecordDropsAnOpenEditor) {
  PassGrid* users = grids->passGrid();
  showPageOf(users);
  click(users, cell(users, 9, 1));
  ASSERT_NE(openEditor<QLineEdit>(users, "MEdtPasswd"), nullptr);
  type(QStringLiteral("1590"));
  // Changed while the editor still holds "1590": if rendering stored the editor on closing it,
  // this new code would be overwritten.
  state.PassGrid[9][1] = "7531";  // e.g. a configuration read from the panel
  grids->showEditorState();
  EXPECT_EQ(openEditor<QLineEdit>(users, "MEdtPasswd"), nullptr);
  EXPECT_EQ(state.PassGrid[9][1], "7531");
  EXPECT_EQ(shown(users, 9, 1), QStringLiteral("7531"));
}

}  // namespace
}  // namespace zelvox::ui::grids
