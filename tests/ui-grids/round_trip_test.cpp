// One round trip per grid through the image: edit in the grid, write the
// record back (UpdateEEPROM / UpdateMessages), check the bytes, start from a
// blank record, render the image again (ShowEEPROM / ShowMessages) and check
// what the grid shows.
#include <QComboBox>
#include <QLineEdit>

#include "events/event_code_table.h"
#include "grid_fixture.h"
#include "image/editor_sync.h"
#include "messages/message_area.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/phones_grid.h"
#include "ui/grids/zones_grid.h"

namespace zelvox::ui::grids {
namespace {

using testing::GridsFixture;

// Each test edits cells with simulated clicks and keys, calls writeBack() to move the record into
// the image, and asserts on the bytes. Most then call renderIntoBlankRecord(), which throws the
// record away, so the edits shown afterwards can only have come through the image. Rendering
// before the write-back would lose them. The event codes test uses neither helper, because its
// grid works on the image itself.
class RoundTripTest : public GridsFixture {
 protected:
  // commitEditors() comes first so that text in an open editor reaches the record before it is
  // written. A failed ASSERT in this helper leaves only the helper, and the test body goes on.
  void writeBack() {
    grids->commitEditors();
    ASSERT_TRUE(image::UpdateEEPROM(state, image, session).ok());
    messages::UpdateMessages(state.names, image);
  }
  // The grids are refreshed last because they show the record, which has to be refilled from the
  // image first.
  void renderIntoBlankRecord() {
    state = image::defaultEditorState();
    image::ShowEEPROM(image, state, session);
    messages::ShowMessages(image, state.names);
    grids->showEditorState();
  }
  // bit(288, 20) gives i = 19, so it reads byte 290, bit 3.
  bool bit(std::size_t base, int item) const {  // item 1 = bit 0 of base
    const auto i = static_cast<std::size_t>(item - 1);
    return (image[base + i / 8] >> (i % 8)) & 1;
  }

  image::PanelSession session;
};

TEST_F(RoundTripTest, Users) {
  PassGrid* grid = grids->passGrid();
  showPageOf(grid);
  // Row n holds slot n - 1, because slot 0 has the first row.
  click(grid, cell(grid, 5, 1));  // slot 4
  ASSERT_NE(openEditor<QLineEdit>(grid, "MEdtPasswd"), nullptr);
  type(QStringLiteral("4021"));
  key(Qt::Key_Return);
  click(grid, cell(grid, 5, 3));  // partition B
  auto* combo = openEditor<QComboBox>(grid, "ComboBox1");
  ASSERT_NE(combo, nullptr);
  pick(combo, 1);
  click(grid, cell(grid, 63, 1));  // installer: first digit typed over, left open
  key(Qt::Key_Home);
  type(QStringLiteral("9"));
  writeBack();

  // A code takes three bytes, so slot 4 starts at 3 * 4 = 12, with the first digit of each pair in
  // the high half.
  EXPECT_EQ(image[12], 0x4A);  // "40": 0 stored as 0xA
  EXPECT_EQ(image[13], 0x21);
  EXPECT_EQ(image[14], 0xAA);  // digits 5 and 6: "00"
  EXPECT_TRUE(bit(200, 4));    // UserPartitionB, slot 4
  // Choosing partition B leaves the bit for A clear, which column 2 later shows as blocked.
  EXPECT_FALSE(bit(192, 4));
  EXPECT_EQ(image[3 * 62], 0x94);  // installer "9462"
  EXPECT_EQ(image[3 * 62 + 1], 0x62);

  renderIntoBlankRecord();
  EXPECT_EQ(shown(grid, 5, 1), QStringLiteral("4021"));
  EXPECT_EQ(shown(grid, 5, 2), QString::fromUtf8("Bloqueada na partição"));
  EXPECT_EQ(shown(grid, 5, 3), QString::fromUtf8("Permitida na partição"));
  EXPECT_EQ(shown(grid, 63, 1), QStringLiteral("9462"));
  EXPECT_EQ(shown(grid, 64, 1), QStringLiteral("502413"));
  EXPECT_EQ(shown(grid, 64, 0), QStringLiteral("Config. Remota"));
}

TEST_F(RoundTripTest, Zones) {
  ZonesGrid* grid = grids->zonesGrid();
  showPageOf(grid);
  // The item is an index into the list of the cell: 6 in column 3 is "Incêndio", 0 in column 2 is
  // "Não".
  struct Edit {
    int zone, column, item;
  } const edits[] = {{3, 1, 1}, {3, 3, 6}, {3, 8, 1}, {20, 4, 1}, {20, 2, 0}};
  for (const Edit& e : edits) {
    click(grid, cell(grid, e.zone, e.column));
    auto* combo = qobject_cast<QComboBox*>(anyOpenEditor(grid));
    ASSERT_NE(combo, nullptr) << e.zone << "/" << e.column;
    pick(combo, e.item);
  }
  writeBack();

  EXPECT_TRUE(bit(264, 3));    // ZonePartitionB
  EXPECT_FALSE(bit(256, 3));   // ZonePartitionA
  EXPECT_TRUE(bit(368, 3));    // ZoneFire
  EXPECT_TRUE(bit(529, 3));    // ZoneChime
  EXPECT_TRUE(bit(288, 20));   // ZoneFast
  EXPECT_FALSE(bit(320, 20));  // ZoneEnabled
  // Zones 19 and 20 share byte 322, so this shows that only bit 3 was cleared and its neighbour,
  // bit 2, survived.
  EXPECT_TRUE(bit(320, 19));

  renderIntoBlankRecord();
  EXPECT_EQ(shown(grid, 3, 1), QString::fromUtf8("Partição B"));
  EXPECT_EQ(shown(grid, 3, 3), QString::fromUtf8("Incêndio"));
  EXPECT_EQ(shown(grid, 3, 8), QStringLiteral("Sim"));
  EXPECT_EQ(shown(grid, 20, 4), QStringLiteral("Sim"));
  EXPECT_EQ(shown(grid, 20, 2), QString::fromUtf8("Não"));
  EXPECT_EQ(shown(grid, 12, 4), QStringLiteral("N/A"));
}

TEST_F(RoundTripTest, Phones) {
  PhonesGrid* grid = grids->phonesGrid();
  showPageOf(grid);
  click(grid, cell(grid, 2, 2));
  type(QStringLiteral("0,*#"));
  key(Qt::Key_Return);
  click(grid, cell(grid, 8, 2));
  type(QStringLiteral("1133 4455"));  // left open
  writeBack();

  // Each number takes ten bytes from 585, two characters per byte, so the second starts at 595 and
  // the eighth at 655.
  const std::size_t slot2 = 585 + 10;
  // 0 is stored as A, comma as D, star as E and hash as F. The 0x00 that follows is unused space,
  // distinct from a typed 0.
  EXPECT_EQ(image[slot2], 0xAD);
  EXPECT_EQ(image[slot2 + 1], 0xEF);
  EXPECT_EQ(image[slot2 + 2], 0x00);
  EXPECT_EQ(image[585 + 70], 0x11);

  renderIntoBlankRecord();
  EXPECT_EQ(shown(grid, 2, 2), QStringLiteral("0,*#"));
  EXPECT_EQ(shown(grid, 8, 2), QStringLiteral("1133,4455"));  // the space is stored as a pause
}

TEST_F(RoundTripTest, KeypadNames) {
  NameGrid* zones = grids->nameGrid(0);
  NameGrid* users = grids->nameGrid(1);
  showPageOf(zones);
  click(zones, cell(zones, 1, 1));
  type(QString::fromUtf8("Portão é"));
  key(Qt::Key_Return);
  // A double click opens the editor on the existing name, so End and X append to it.
  doubleClick(users, cell(users, 3, 1));
  ASSERT_NE(openEditor<QLineEdit>(users, "NameEditor"), nullptr);
  key(Qt::Key_End);
  type(QStringLiteral("X"));  // "Usuário 02X", left open
  writeBack();

  // The text comes back padded with blanks to 14 characters: 8 typed and 6 added.
  EXPECT_EQ(messages::MensagemParaTela(image, messages::kZoneNamesOffset), "Port\xE3o \xE9      ");
  // Names lie 16 bytes apart although 14 characters are read, so row 3 starts 32 bytes in.
  EXPECT_EQ(messages::MensagemParaTela(image, messages::kUserNamesOffset + 2 * 16),
            "Usu\xE1rio 02X   ");

  renderIntoBlankRecord();
  EXPECT_EQ(shown(zones, 1, 1).trimmed(), QString::fromUtf8("Portão é"));
  EXPECT_EQ(shown(users, 3, 1).trimmed(), QString::fromUtf8("Usuário 02X"));
  EXPECT_EQ(shown(users, 3, 0), QStringLiteral("2"));
}

TEST_F(RoundTripTest, EventCodes) {
  CodesGrid* grid = grids->codesGrid();
  showPageOf(grid);
  click(grid, cell(grid, 180, 2));
  auto* edit = openEditor<QLineEdit>(grid, "CodeEdit");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  type(QStringLiteral("3c"));
  // Committing is enough here: the code goes straight into the image, and lower-case "3c" is read
  // as hexadecimal.
  grids->commitEditors();
  EXPECT_EQ(image[events::kEventCodeOffset + 179], 0x3C);

  image[events::kEventCodeOffset + 179] = 0x20;  // e.g. a .CEF file opened
  // The byte was changed behind the grid, so it has to be told to read the image again.
  grid->showCodes();
  EXPECT_EQ(shown(grid, 180, 2), QStringLiteral("20"));
}

}  // namespace
}  // namespace zelvox::ui::grids
