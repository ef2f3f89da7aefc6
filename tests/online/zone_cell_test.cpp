/*
 * Checks how one cell of the zone grid is drawn from the panel status, the display mode, the blink
 * phase and the model. DrawZoneCell gets a column and a row, works out the zone from them and
 * returns whether the cell is painted, its label and its highlight. The result depends on the
 * arguments alone, so the tests build a status, draw and compare. The model limits how many zones
 * get a label, and a cell without a label is not highlighted either.
 */
#include "online/zone_cell.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "online/online_page_state.h"
#include "online/panel_status.h"

namespace zelvox::online {
namespace {

// Sets only bit 0 of the first byte in both bit sets, which is zone 1, the cell at column 0 and
// row 0.
PanelStatus ZoneOne(bool open, bool violated) {
  PanelStatus status;
  status.ZoneOpenBits[0] = open ? 0x01 : 0x00;
  status.ZoneViolatedBits[0] = violated ? 0x01 : 0x00;
  return status;
}

TEST(DrawZoneCell, HighlightByDisplayModeAndBlinkPhase) {
  using M = ZoneDisplayMode;
  struct Case {
    M mode;
    bool open;
    bool violated;
    bool blinkOff;  // highlighted while BlinkPhase is 0
    bool blinkOn;   // highlighted while BlinkPhase is 1
  };
  // An open zone is lit in both blink phases, a violated one only in phase 1. Having both columns
  // in the table tells steady, blinking and unlit apart.
  const Case cases[] = {
      {M::Complete, false, false, false, false},
      {M::Complete, true, false, true, true},  // open: steady
      {M::Complete, true, true, false, true},  // violated wins over open: blinks
      {M::Complete, false, true, false, true},
      {M::OpenZones, true, true, true, true},  // violation ignored
      {M::OpenZones, false, true, false, false},
      {M::ViolatedZones, true, false, false, false},  // open state ignored
      {M::ViolatedZones, true, true, false, true},
      {static_cast<M>(7), true, true, false, false},  // no mode selected: normal
  };
  for (const Case& c : cases) {
    const PanelStatus status = ZoneOne(c.open, c.violated);
    SCOPED_TRACE(testing::Message()
                 << "mode " << int(c.mode) << " open " << c.open << " violated " << c.violated);
    EXPECT_EQ(DrawZoneCell(0, 0, status, c.mode, false, 0x18).highlighted, c.blinkOff);
    EXPECT_EQ(DrawZoneCell(0, 0, status, c.mode, true, 0x18).highlighted, c.blinkOn);
  }
}

TEST(DrawZoneCell, LabelsUpToTheModelsZoneCount) {
  struct Case {
    std::uint8_t model;
    int labelled;
  };
  // Models outside the known ones fall back to nine labels, as 0x00 and 0x12 do. Having 0x12 here
  // shows that a value between two known models does not take the count of either neighbour.
  for (const Case c : {Case{0x08, 24}, Case{0x10, 32}, Case{0x18, 48}, Case{0x1E, 48},
                       Case{0x20, 48}, Case{0x00, 9}, Case{0x12, 9}}) {
    EXPECT_EQ(ZoneLabelCount(c.model), c.labelled) << int(c.model);
    PanelStatus allOpen;
    // With all zones open, the label limit is the only thing that can keep a cell from being
    // highlighted.
    allOpen.ZoneOpenBits.fill(0xFF);
    for (int zone = 0; zone < kZoneCount; ++zone) {
      // The grid is ten columns wide, so zone index 47 is column 7 of row 4.
      const ZoneCell cell =
          DrawZoneCell(zone % 10, zone / 10, allOpen, ZoneDisplayMode::Complete, false, c.model);
      EXPECT_TRUE(cell.painted);
      // Only the label carries the highlight: unlabelled cells show nothing.
      EXPECT_EQ(!cell.label.empty(), zone < c.labelled) << int(c.model) << " zone " << zone + 1;
      EXPECT_EQ(cell.highlighted, zone < c.labelled) << int(c.model) << " zone " << zone + 1;
    }
  }
}

TEST(DrawZoneCell, CellGeometryAndLabelFormat) {
  PanelStatus status;
  status.ZoneOpenBits[5] = 0x80;  // zone 48: bit 7 of byte 5
  const ZoneCell zone48 = DrawZoneCell(7, 4, status, ZoneDisplayMode::OpenZones, false, 0x18);
  EXPECT_EQ(zone48.label, "48");
  EXPECT_TRUE(zone48.highlighted);
  EXPECT_EQ(DrawZoneCell(0, 0, status, ZoneDisplayMode::Complete, false, 0x18).label, "01");
  EXPECT_EQ(DrawZoneCell(8, 0, status, ZoneDisplayMode::Complete, false, 0x18).label, "09");
  EXPECT_EQ(DrawZoneCell(9, 0, status, ZoneDisplayMode::Complete, false, 0x18).label, "10");
  EXPECT_EQ(DrawZoneCell(0, 1, status, ZoneDisplayMode::Complete, false, 0x18).label, "11");
  // Cells 49 and 50 and anything outside the grid are not painted at all.
  for (const auto& [column, row] : {std::pair{8, 4}, {9, 4}, {10, 0}, {-1, 0}, {0, 5}, {0, -1}}) {
    // Compared with a default ZoneCell, so painted, label and highlight must all be at their
    // initial values. Column 10 of row 0 must not spill over into the next row.
    EXPECT_EQ(DrawZoneCell(column, row, status, ZoneDisplayMode::Complete, true, 0x18), ZoneCell{})
        << column << "," << row;
  }
}

}  // namespace
}  // namespace zelvox::online
