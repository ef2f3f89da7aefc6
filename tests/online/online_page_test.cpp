/*
 * Tests the periodic refresh of the online page, with no real link or clock. Ticks calls
 * RefreshOnlinePage as the timer would, and the injected clock counts its reads, which shows how
 * often the slower display refresh ran. Tests that need panel data first run one poll cycle
 * against a ScriptedPollLink, then tick until the result reaches the page.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "online/online_monitor.h"
#include "online/scripted_poll_link.h"

namespace zelvox::online {
namespace {

using test_support::ScriptedPollLink;

class OnlinePageTest : public ::testing::Test {
 protected:
  OnlinePageTest()
      : monitor([this] {
          ++clockReads;
          return now;
        }) {}

  // The context holds, in order, connected, page active with no transfer running, and the panel
  // model.
  void Ticks(int count, RefreshContext context = {true, true, 0x18}) {
    for (int i = 0; i < count; ++i) {
      monitor.RefreshOnlinePage(context);
    }
  }

  // Declared before monitor, as is clockReads, so both are initialised before the monitor receives
  // the clock that uses them.
  LocalDateTime now{{2024, 2, 29}, {10, 30, 15}};
  int clockReads = 0;
  OnlineMonitor monitor;
};

// The blink flips on each tick, while the clock is read on every tenth: after tick 25 there are 2
// reads and DisplayTicks is 5.
TEST_F(OnlinePageTest, BlinksEveryOnlineTickAndRefreshesOnceEveryTen) {
  std::vector<bool> phases;
  for (int tick = 1; tick <= 30; ++tick) {
    Ticks(1);
    phases.push_back(monitor.page().BlinkPhase);
    EXPECT_EQ(clockReads, tick / 10) << "tick " << tick;
    EXPECT_EQ(monitor.DisplayTicks(), tick % 10) << "tick " << tick;
  }
  for (std::size_t i = 1; i < phases.size(); ++i) {
    EXPECT_NE(phases[i], phases[i - 1]) << "tick " << i + 1;
  }
  EXPECT_TRUE(monitor.page().ZoneGridDirty);
}

TEST_F(OnlinePageTest, NothingMovesOfflineOffThePageOrDuringATransfer) {
  for (const RefreshContext context :
       {RefreshContext{false, true, 0x18}, RefreshContext{true, false, 0x18}}) {
    Ticks(25, context);
    EXPECT_EQ(monitor.page().BlinkCounter, 0);
    EXPECT_EQ(monitor.DisplayTicks(), 0);
    EXPECT_EQ(clockReads, 0);
  }
  // The count resumes where it was: nothing is reset by leaving the page.
  Ticks(4);
  // Four online ticks, ten ignored ones and six more online make exactly ten counted ticks, hence
  // one clock read. A reset on leaving the page would give none.
  Ticks(10, {true, false, 0x18});
  Ticks(6);
  EXPECT_EQ(clockReads, 1);
}

// Ten ticks per model are needed because visibility changes with the slower refresh. Going from
// 0x08 to 0x10 also shows that hidden controls come back.
TEST_F(OnlinePageTest, PgmTwoControlsFollowTheModel) {
  Ticks(10, {true, true, 0x08});
  EXPECT_FALSE(monitor.page().BtnPGM2.visible);
  EXPECT_FALSE(monitor.page().JvLEDPGM2.visible);
  EXPECT_FALSE(monitor.page().LbPGM2Visible);
  Ticks(10, {true, true, 0x10});
  EXPECT_TRUE(monitor.page().BtnPGM2.visible);
  EXPECT_TRUE(monitor.page().JvLEDPGM2.visible);
  EXPECT_TRUE(monitor.page().LbPGM2Visible);
}

TEST_F(OnlinePageTest, PolledTroublesReachTheTicker) {
  ScriptedPollLink link;
  link.AnswerPolls();
  link.model = 0x10;
  std::vector<std::uint8_t> troubles(15, 0);
  // Bit 1 of byte 5 gives 5 * 8 + 1 = 41, the index checked in TroubleFlags.
  troubles[5] = 0x02;  // trouble 41
  link.replies[0x14] = troubles;
  monitor.RunPollCycle(link);
  Ticks(10, {true, true, 0x10});
  EXPECT_EQ(monitor.page().SGShowTrouble[3], "Bateria baixa em sensor da zona 19");
  EXPECT_EQ(monitor.ticker().TroubleFlags[41], 1);
}

TEST_F(OnlinePageTest, ArmSelectorFollowsTheCopiesOfTheLastTransfer) {
  Ticks(10);
  EXPECT_FALSE(monitor.page().RGSelAtvDtvModeEnabled);  // all zero until a transfer
  EXPECT_EQ(monitor.page().RGSelAtvDtvModeIndex, 0);

  image::ConfigImage image;
  image[675] = 0x01;
  image[256] = 0x01;
  // Byte 271 lands in ZonePartitionBCopy[7]. The copy keeps it unchanged; the selector is what
  // ignores it, so "Partição B" is missing from the items below.
  image[271] = 0xFF;  // zones past 48 of partition B do not count
  monitor.TakeConfigurationCopies(image);
  EXPECT_TRUE(monitor.copies().PartitionedCopy);
  EXPECT_EQ(monitor.copies().ZonePartitionACopy[0], 0x01);
  EXPECT_EQ(monitor.copies().ZonePartitionBCopy[7], 0xFF);
  Ticks(10);
  EXPECT_EQ(monitor.page().RGSelAtvDtvModeItems, (std::vector<std::string>{"A+B", "Partição A"}));
  EXPECT_TRUE(monitor.page().RGSelAtvDtvModeEnabled);
}

TEST_F(OnlinePageTest, ZoneCellsFollowTheDecodedStatusAndTheBlink) {
  ScriptedPollLink link;
  link.AnswerPolls();
  auto status = ScriptedPollLink::StatusData(0x18, 0x13);
  status[3] = 0x01;  // zone 1 open
  status[4] = 0x01;  // and violated
  link.replies[0x17] = status;
  monitor.RunPollCycle(link);

  std::vector<bool> highlighted;
  for (int tick = 0; tick < 4; ++tick) {
    Ticks(1);
    highlighted.push_back(monitor.DrawZoneCell(0, 0, 0x18).highlighted);
  }
  EXPECT_EQ(highlighted, (std::vector<bool>{true, false, true, false}));
  // The same status is now drawn steadily: the highlight holds on both sides of a tick, although
  // the blink phase flips between the two reads.
  monitor.page().RGShowZoneMode = ZoneDisplayMode::OpenZones;
  EXPECT_TRUE(monitor.DrawZoneCell(0, 0, 0x18).highlighted);
  Ticks(1);
  EXPECT_TRUE(monitor.DrawZoneCell(0, 0, 0x18).highlighted);
}

}  // namespace
}  // namespace zelvox::online
