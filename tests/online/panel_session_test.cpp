/*
 * Drives an OnlineMonitor against a simulated panel, tick by tick, and checks both ends: what
 * reached the panel and what the Online page shows. The tests of commands and live state first let
 * 30 ticks pass so that the session has identified the panel. They then click or change the panel
 * and run on, since most clicks only queue work for a later poll cycle. The tick counts are chosen
 * against a poll interval of 21 ticks; a much shorter run could end before a cycle starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "online/online_monitor.h"
#include "online/panel_session.h"

namespace zelvox::online {
namespace {

using test_support::PanelSession;
using namespace std::chrono;

// 60 seconds at 100 ms a tick.
constexpr int kTicksPerMinute = 600;

sim::PanelCore::Config Panel(std::uint8_t model, std::uint8_t firmware) {
  sim::PanelCore::Config config;
  config.model = model;
  config.firmware = firmware;
  return config;
}

// A wall clock that stands still, so the time sent to the panel is known to the second and any
// later difference comes from the panel's own clock.
LocalDateTime NewYearsEve() {
  return {{2012, 12, 31}, {23, 59, 7}};
}

TEST(PanelSession, FirstCycleFixesTheIdentityAndAskForOutputsOnlyWhileTheFirmwareIsUnknown) {
  struct Case {
    std::uint8_t firmware;
    // -1 stands for no fixed number: the output query then goes out as often as the status poll.
    int outputQueriesInAMinute;
  };
  for (const Case c : {Case{0x11, 1}, Case{0x12, -1}}) {
    OnlineMonitor monitor(NewYearsEve);
    PanelSession session(monitor, Panel(0x18, c.firmware));
    session.RunTicks(kTicksPerMinute);
    SCOPED_TRACE(testing::Message() << "firmware " << int(c.firmware));
    EXPECT_EQ(session.phase, 13);
    EXPECT_EQ(session.model, 0x18);
    EXPECT_EQ(session.firmware, c.firmware);
    const int statusPolls = session.Sent(0x17);
    // One cycle every ReplyTimeoutTicks + 1 ticks, each with one trouble and one status poll.
    EXPECT_GE(statusPolls, kTicksPerMinute / 22);
    // With integer division the bounds are 27 and 29 cycles: 600 / 22 = 27, and 600 / 21 + 1 = 29,
    // where the extra one is the cycle already due at the first tick.
    EXPECT_LE(statusPolls, kTicksPerMinute / 21 + 1);
    EXPECT_EQ(session.Sent(0x14), statusPolls);
    // The session starts with firmware 0x90, which is above 0x11, so even a 1.1 panel is asked
    // once. Its first status reply then sets 0x11 and the query stops.
    EXPECT_EQ(session.Sent(0x19), c.outputQueriesInAMinute < 0 ? statusPolls : 1);
    EXPECT_EQ(monitor.page().GBStatusPGMVisible, c.firmware > 0x11);
    EXPECT_EQ(monitor.page().Label24, c.firmware == 0x11 ? "Versão: 1.1" : "Versão: 1.2");
  }
}

TEST(PanelSession, NoPollWhileTheOnlinePageIsNotShownOnceTheSessionHasStarted) {
  OnlineMonitor monitor(NewYearsEve);
  PanelSession session(monitor, Panel(0x10, 0x16));
  session.onlinePageActive = false;
  session.RunTicks(1);  // phase 12 polls anyway
  EXPECT_EQ(session.phase, 13);
  // The whole first cycle is already recorded here, because the waits for its replies ran nested
  // inside that single tick.
  const std::size_t sent = session.requests.size();
  session.RunTicks(kTicksPerMinute);
  EXPECT_EQ(session.requests.size(), sent);
  session.onlinePageActive = true;
  session.transferRunning = true;
  // The page is shown again, so only the transfer holds the polls back; 100 ticks would otherwise
  // be time for at least four cycles.
  session.RunTicks(100);
  EXPECT_EQ(session.requests.size(), sent);
}

TEST(PanelSession, ArmingLightsThePartitionOnTheNextStatus) {
  OnlineMonitor monitor(NewYearsEve);
  PanelSession session(monitor, Panel(0x18, 0x16));
  session.RunTicks(30);
  EXPECT_FALSE(monitor.page().LED_A.lit);
  EXPECT_EQ(monitor.page().BtnAtvDtv.caption, "Ativar");

  monitor.BtnAtvDtvClick(session);  // waits, ticking, until the next cycle takes the request
  EXPECT_TRUE(session.panel.partitionArmed(0));
  EXPECT_TRUE(monitor.page().LED_A.lit);  // the same cycle's status follows the command
  EXPECT_TRUE(session.notices.empty());
  // One second of ticks, enough for the once-a-second page refresh to bring the caption and
  // buttons up to date.
  session.RunTicks(10);
  EXPECT_EQ(monitor.page().BtnAtvDtv.caption, "Desativar");
  EXPECT_FALSE(monitor.page().BtnLimparDisparos.enabled);

  monitor.BtnAtvDtvClick(session);
  EXPECT_FALSE(session.panel.partitionArmed(0));
  EXPECT_FALSE(monitor.page().LED_A.lit);
}

TEST(PanelSession, ArmRefusedForAnOpenZoneShowsTheNoticeAndALostOrBadReplyShowsNothing) {
  struct Case {
    const char* name;
    std::uint32_t dropReplies;
    std::uint32_t corruptReplies;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {"refused", 0, 0, {"ERRO zonas abertas"}},
      {"reply lost", 1, 0, {}},
      {"reply corrupted", 0, 1, {}},  // a refusal counts only in a good reply
  };
  for (const Case& c : cases) {
    OnlineMonitor monitor(NewYearsEve);
    PanelSession session(monitor, Panel(0x18, 0x16));
    // Zones count from 1 and indexes from 0, so bit 3 here and index 3 in the next line both mean
    // zone 4.
    session.panel.memory()[320] = 0x08;  // zone 4 enabled
    session.panel.setZoneOpen(3, true);
    session.RunTicks(30);
    // Set after the first polls and just before the click: the arm command goes out ahead of the
    // polls of its cycle, so the fault hits the arm reply.
    session.panel.faults().dropNext = c.dropReplies;
    session.panel.faults().corruptNext = c.corruptReplies;
    monitor.BtnAtvDtvClick(session);
    EXPECT_EQ(session.notices, c.notices) << c.name;
    EXPECT_FALSE(session.panel.partitionArmed(0)) << c.name;
  }
}

TEST(PanelSession, BypassClockOutputsAndClearTriggersReachThePanel) {
  OnlineMonitor monitor(NewYearsEve);
  PanelSession session(monitor, Panel(0x18, 0x16));
  session.RunTicks(30);

  // The grid has ten columns, so column 1 of row 1 is index 1 * 10 + 1 = 11.
  monitor.DrawGrid1SelectCell(1, 1);  // zone 12
  monitor.Button4Click(session);
  monitor.BtnPGM1Click();
  session.RunTicks(25);
  EXPECT_TRUE(session.panel.zoneBypassed(11));
  // The panel's clock was set to the pickers' time and has run on since.
  const auto sinceSet = session.panel.clock() -
                        (sys_days{year{2012} / 12 / 31} + hours{23} + minutes{59} + seconds{7});
  EXPECT_GE(sinceSet, seconds{0});
  EXPECT_LE(sinceSet, seconds{3});
  EXPECT_TRUE(session.panel.pgm(1));
  EXPECT_EQ(monitor.page().BtnPGM1.caption, "Desliga PGM 1");
  EXPECT_TRUE(monitor.page().BtnPGM1.enabled);

  // A second click on the same cell takes zone 12 out of the selection, and sending the now empty
  // selection lifts the bypass.
  monitor.DrawGrid1SelectCell(1, 1);
  monitor.BtnLimparDisparosClick();
  session.RunTicks(25);
  EXPECT_FALSE(session.panel.zoneBypassed(11));
  EXPECT_TRUE(monitor.page().BtnLimparDisparos.enabled);
  EXPECT_EQ(session.Sent(0x1C), 1);
}

TEST(PanelSession, LiveZonesAndTroublesReachTheGridAndTheTicker) {
  OnlineMonitor monitor(NewYearsEve);
  PanelSession session(monitor, Panel(0x10, 0x16));
  monitor.page().RGShowZoneMode = ZoneDisplayMode::OpenZones;
  session.RunTicks(30);
  EXPECT_FALSE(monitor.DrawZoneCell(4, 2, session.model).highlighted);  // zone 25

  session.panel.setZoneOpen(24, true);
  session.panel.setTrouble(34, true);
  session.RunTicks(50);
  EXPECT_TRUE(monitor.DrawZoneCell(4, 2, session.model).highlighted);
  // A reference, so the checks after the trouble is cleared read the updated rows. The text may
  // stand in any of the first four.
  const auto& rows = monitor.page().SGShowTrouble;
  EXPECT_NE(std::find(rows.begin(), rows.begin() + 4, "Corte de linha telefônica"),
            rows.begin() + 4);

  session.panel.setTrouble(34, false);
  session.RunTicks(50);
  EXPECT_EQ(std::count(rows.begin(), rows.begin() + 4, ""), 4);
}

}  // namespace
}  // namespace zelvox::online
