/*
 * Drives the arm selector with table cases that combine a partition layout, a previous selection
 * and LED states. UpdateArmSelector reads the configuration copies and the page, then writes the
 * item list, the fitted index, the button caption and the enabled flags back to the same page.
 * ArmModeForSelection then turns the selected position into the mode to send, which depends on the
 * layout because the same position can mean different partitions.
 */
#include "online/arm_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/online_page_state.h"
#include "online/online_requests.h"

namespace zelvox::online {
namespace {

using Items = std::vector<std::string>;

// One set bit is enough to give a partition zones. Partition B uses the top bit of byte 5, the
// last bit of the six bytes that count, so a scan that stops too early would fail these cases.
ConfigurationCopies Copies(bool partitioned, bool zonesInA, bool zonesInB) {
  ConfigurationCopies copies;
  copies.PartitionedCopy = partitioned;
  copies.ZonePartitionACopy[2] = zonesInA ? 0x10 : 0;
  copies.ZonePartitionBCopy[5] = zonesInB ? 0x80 : 0;
  return copies;
}

// A selection that no longer fits moves to the last item: index 2 becomes 1 with two items and 0
// with only "A+B". Without partitioning only the zones of A matter; when A has none, the selector
// is disabled and index 1 falls back to 0 although the list still has two items.
TEST(ArmSelector, ItemsFollowThePartitionLayout) {
  struct Case {
    bool partitioned, zonesInA, zonesInB;
    int selectedBefore;
    Items items;
    int selected;
    bool enabled;
  };
  const Case cases[] = {
      {true, true, true, 2, {"A+B", "Partição A", "Partição B"}, 2, true},
      {true, false, true, 1, {"A+B", "Partição B"}, 1, true},
      {true, true, false, 2, {"A+B", "Partição A"}, 1, true},  // out of range: last item
      {true, false, false, 2, {"A+B"}, 0, true},
      {false, true, false, 1, {"Completo", "Noturno"}, 1, true},
      {false, false, true, 1, {"Completo", "Noturno"}, 0, false},  // no zones in A
  };
  for (const Case& c : cases) {
    OnlinePageState page;
    page.RGSelAtvDtvModeIndex = c.selectedBefore;
    UpdateArmSelector(Copies(c.partitioned, c.zonesInA, c.zonesInB), page);
    SCOPED_TRACE(testing::Message() << c.partitioned << c.zonesInA << c.zonesInB);
    EXPECT_EQ(page.RGSelAtvDtvModeItems, c.items);
    EXPECT_EQ(page.RGSelAtvDtvModeIndex, c.selected);
    EXPECT_EQ(page.RGSelAtvDtvModeEnabled, c.enabled);
  }
}

TEST(ArmSelector, OnlyTheFirstSixBytesOfAZoneSetCount) {
  ConfigurationCopies copies;
  copies.ZonePartitionACopy[6] = 0xFF;  // zones past 48
  copies.ZonePartitionACopy[7] = 0xFF;
  OnlinePageState page;
  UpdateArmSelector(copies, page);
  EXPECT_FALSE(page.RGSelAtvDtvModeEnabled);
}

// The clear button is disabled only in the cases where item 0 is selected and its caption is
// "Desativar". With A+B and just LED A lit, the caption stays "Ativar" and the button stays
// enabled.
TEST(ArmSelector, CaptionFollowsTheSelectedPartitionsLed) {
  struct Case {
    bool partitioned, zonesInA, zonesInB;
    int selected;
    bool ledA, ledB;
    const char* caption;
    bool clearTriggersEnabled;
  };
  const Case cases[] = {
      {false, true, false, 0, true, false, "Desativar", false},
      {false, true, false, 0, false, true, "Ativar", true},
      {false, true, false, 1, true, false, "Desativar", true},  // "Noturno" follows LED A
      {true, true, true, 0, true, false, "Ativar", true},       // A+B needs both
      {true, true, true, 0, true, true, "Desativar", false},
      {true, true, true, 1, true, false, "Desativar", true},  // "Partição A"
      {true, true, true, 2, false, true, "Desativar", true},
      {true, true, true, 2, true, false, "Ativar", true},
      {true, false, true, 1, false, true, "Desativar", true},  // item 1 is "Partição B"
      {true, false, true, 1, true, false, "Ativar", true},
  };
  for (const Case& c : cases) {
    OnlinePageState page;
    page.RGSelAtvDtvModeIndex = c.selected;
    page.LED_A.lit = c.ledA;
    page.LED_B.lit = c.ledB;
    // Starts enabled so that an expected false can only come from UpdateArmSelector.
    page.BtnLimparDisparos.enabled = true;
    UpdateArmSelector(Copies(c.partitioned, c.zonesInA, c.zonesInB), page);
    SCOPED_TRACE(testing::Message() << c.partitioned << c.zonesInA << c.zonesInB << " item "
                                    << c.selected << " leds " << c.ledA << c.ledB);
    EXPECT_EQ(page.BtnAtvDtv.caption, c.caption);
    EXPECT_EQ(page.BtnLimparDisparos.enabled, c.clearTriggersEnabled);
  }
}

// The mode names the partition, not the list position: 0 for the first item, 1 for A or "Noturno",
// 2 for B. With zones in B alone, position 1 therefore gives 2.
TEST(ArmSelector, ModeOfTheSelectedItem) {
  struct Case {
    bool partitioned, zonesInA, zonesInB;
    int selected;
    std::uint8_t mode;
  };
  const Case cases[] = {
      {true, true, true, 0, 0},   {true, true, true, 1, 1},    {true, true, true, 2, 2},
      {true, false, true, 1, 2},  // "Partição B" in position 1 still arms partition B
      {false, true, false, 1, 1}, {false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    OnlinePageState page;
    page.RGSelAtvDtvModeIndex = c.selected;
    const ConfigurationCopies copies = Copies(c.partitioned, c.zonesInA, c.zonesInB);
    // Runs first so that the mode is taken from an index already fitted to the current items.
    UpdateArmSelector(copies, page);
    EXPECT_EQ(ArmModeForSelection(copies, page), c.mode)
        << c.partitioned << c.zonesInA << c.zonesInB << " item " << c.selected;
  }
}

}  // namespace
}  // namespace zelvox::online
