// The 100 ms tick: keep-alive, silence, start-up phase, poll eligibility and
// the offline reset.

#include <gtest/gtest.h>

#include "engine_rig.h"
#include "link/engine/link_texts.h"
#include "link/panel_commands.h"

namespace zelvox::test {
namespace {

using link::CallPanelCaption;
using link::Control;

std::vector<std::int64_t> ticksOf(const ScriptedPanel& panel, std::uint8_t code,
                                  std::size_t from = 0) {
  std::vector<std::int64_t> t;
  for (std::size_t i = from; i < panel.requests.size(); ++i) {
    if (panel.requests[i][1] == code) {
      t.push_back(panel.requestTicks[i]);
    }
  }
  return t;
}

TEST(KeepAlive, AnIdleSessionPingsEvery102TicksOnTheModemAnd202OnTcp) {
  for (const bool modem : {true, false}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    EngineRig rig;
    if (modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, modem ? rig.serial : rig.tcp, modem);
    rig.start();
    std::int64_t openedAt = -1;
    rig.window.onCallPanel = [&](const link::CallPanelState& s) {
      if (s.caption == CallPanelCaption::Disconnect && openedAt < 0) {
        openedAt = rig.pump.ticks();
      }
    };
    rig.connect(modem ? viaPhone() : viaAddress());
    ASSERT_TRUE(rig.e().session().Connected);
    const std::size_t sessionRequests = panel.requests.size();
    rig.pump.runFor(100'000);
    const auto pings = ticksOf(panel, link::command::Ping, sessionRequests);
    ASSERT_GE(pings.size(), 4u);
    // The session opens with the count at 80, so the first ping comes early.
    EXPECT_EQ(pings[0] - openedAt, modem ? 22 : 122);
    for (std::size_t i = 1; i < pings.size(); ++i) {
      EXPECT_EQ(pings[i] - pings[i - 1], modem ? 102 : 202);
    }
    EXPECT_TRUE(rig.e().session().Connected);
  }
}

TEST(KeepAlive, ADayLongIdleModemSessionStaysOpen) {
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  ScriptedPanel panel(rig.pump, rig.serial, true);
  rig.start();
  rig.connect(viaPhone());
  ASSERT_TRUE(rig.e().session().Connected);
  const std::size_t before = panel.requests.size();
  rig.pump.setLimitMs(rig.pump.nowMs() + 25LL * 3600 * 1000);
  rig.pump.runFor(24LL * 3600 * 1000);
  EXPECT_TRUE(rig.e().session().Connected);
  EXPECT_TRUE(rig.window.notices.empty());
  const auto pings = ticksOf(panel, link::command::Ping, before);
  EXPECT_NEAR(static_cast<double>(pings.size()), 24.0 * 36000 / 102, 2.0);
  EXPECT_EQ(rig.e().link().LinkStatus, link::ReplyState::Good);  // the last ping was answered
}

TEST(Silence, ATcpSessionClosesOnThe302ndTickAfterTheLastFrameButAModemSessionStays) {
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    EngineRig rig;
    if (modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, modem ? rig.serial : rig.tcp, modem);
    rig.start();
    rig.connect(modem ? viaPhone() : viaAddress());
    ASSERT_TRUE(rig.e().session().Connected);
    panel.answer = [](const link::Bytes&) { return std::nullopt; };  // the panel goes quiet
    std::int64_t lastFrame = rig.pump.ticks();
    rig.trace.onFrame = [&](bool outgoing) {
      if (!outgoing) {
        lastFrame = rig.pump.ticks();
      }
    };
    std::int64_t closedAt = -1;
    rig.window.onCallPanel = [&](const link::CallPanelState& s) {
      if (!s.enabled && closedAt < 0) {
        closedAt = rig.pump.ticks();
      }
    };
    rig.pump.runFor(60'000);
    if (modem) {
      EXPECT_TRUE(rig.e().session().Connected);
      EXPECT_EQ(closedAt, -1);
    } else {
      EXPECT_FALSE(rig.e().session().Connected);
      EXPECT_EQ(closedAt - lastFrame, 302);
      EXPECT_TRUE(rig.window.notices.empty());
      EXPECT_EQ(rig.e().callPanel().caption, CallPanelCaption::Connect);
    }
  }
}

TEST(Silence, ASessionEndedBySilenceLeavesTheNextSessionItsOwnCount) {
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  ScriptedPanel tcpPanel(rig.pump, rig.tcp, false);
  ScriptedPanel modemPanel(rig.pump, rig.serial, true);
  rig.start();
  rig.connect(viaAddress());
  ASSERT_TRUE(rig.e().session().Connected);
  tcpPanel.answer = [](const link::Bytes&) { return std::nullopt; };
  rig.pump.runFor(40'000);
  ASSERT_FALSE(rig.e().session().Connected);

  rig.connect(viaPhone());
  ASSERT_TRUE(rig.e().session().Connected);
  rig.pump.runFor(10'000);
  EXPECT_TRUE(rig.e().session().Connected);
}

TEST(Settings, ConfirmedDuringASessionTheyAreTakenWhenItEnds) {
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  ScriptedPanel panel(rig.pump, rig.serial, true);
  rig.start();
  rig.connect(viaPhone());
  ASSERT_TRUE(rig.e().session().Connected);
  const std::size_t opens = rig.serial.opens.size();
  rig.e().settingsChanged();  // re-opening the port now would hang up the call
  rig.pump.runFor(5'000);
  EXPECT_EQ(rig.serial.opens.size(), opens);
  EXPECT_TRUE(rig.e().session().Connected);

  rig.e().triggerCallPanel();
  rig.pump.runFor(5'000);
  EXPECT_FALSE(rig.e().session().Connected);
  EXPECT_EQ(rig.serial.opens.size(), opens + 1);  // once, by the close of the modem session

  rig.e().settingsChanged();  // idle: at once
  EXPECT_EQ(rig.serial.opens.size(), opens + 2);
}

TEST(Poll, ModemSessionPollsWhenTheStartUpPhaseReaches12ThenOnlyOnTheOnlinePage) {
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  ScriptedPanel panel(rig.pump, rig.serial, true);
  rig.start();
  rig.pump.runFor(200'000);  // a long time offline
  EXPECT_EQ(rig.e().counters().PollTicks, 1001);
  EXPECT_EQ(rig.poll.cycles, 0);
  std::int64_t openedAt = -1;
  rig.window.onCallPanel = [&](const link::CallPanelState& s) {
    if (s.caption == CallPanelCaption::Disconnect && openedAt < 0) {
      openedAt = rig.pump.ticks();
    }
  };
  rig.connect(viaPhone());
  ASSERT_TRUE(rig.e().session().Connected);
  rig.pump.runFor(3000);
  ASSERT_EQ(rig.poll.cycles, 1);
  EXPECT_EQ(rig.poll.cycleTicks[0] - openedAt, 11);
  // Phase 13: no poll until the Online page is shown; then a poll is due once
  // PollTicks, reset by the cycle, is above ReplyTimeoutTicks again.
  rig.window.onlinePage = true;
  rig.pump.runFor(10'000);
  ASSERT_GE(rig.poll.cycles, 4);
  for (std::size_t i = 2; i < rig.poll.cycleTicks.size(); ++i) {
    EXPECT_EQ(rig.poll.cycleTicks[i] - rig.poll.cycleTicks[i - 1], 22);
  }
  EXPECT_GT(rig.poll.refreshes, 0);
}

TEST(Poll, NoCycleStartsWhileATransferRuns) {
  EngineRig rig;
  MemoryPanel memory;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  panel.answer = [&](const link::Bytes& r) { return memory.answer(r); };
  rig.poll.endStartUp = false;  // the phase stays 12: a poll is due on every eligible tick
  rig.start();
  rig.connect(viaAddress());
  rig.pump.runFor(500);
  const int before = rig.poll.cycles;
  ASSERT_GT(before, 0);
  int duringTransfer = 0;
  rig.window.onCallPanel = [&](const link::CallPanelState&) { duringTransfer = rig.poll.cycles; };
  ASSERT_TRUE(rig.transfers->BtnDwnloadMsgsClick());
  EXPECT_EQ(duringTransfer, before);
  rig.pump.runFor(3000);
  EXPECT_GT(rig.poll.cycles, before);
}

// The window is told the session's record of the panel when it changes: the session opens
// (the model selector is fixed), the identity is known (a firmware below 1.3 hides the DTMF
// level and disables the event lists), and the first tick after the session puts the
// offline firmware back (every editor is offered again).
TEST(Offline, EveryTickPutsTheSessionControlsBack) {
  using common::PanelSession;
  EngineRig rig;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  rig.start();
  rig.connect(viaAddress());
  rig.pump.runFor(300);
  EXPECT_EQ(rig.window.session(), (PanelSession{true, 0x00, 0x90}));
  rig.e().SetPanelIdentity(0x10, 0x12);
  EXPECT_EQ(rig.window.session(), (PanelSession{true, 0x10, 0x12}));
  rig.pump.runFor(200);
  const std::size_t told = rig.window.sessions.size();
  rig.e().CallPanelExecute();
  rig.pump.runFor(100);
  EXPECT_EQ(rig.e().counters().SessionPhase, 1);
  EXPECT_EQ(rig.e().session().PanelFirmware, 0x90);
  EXPECT_EQ(rig.e().session().PanelModel, 0x10);  // kept from the last session
  // Told once, at the first offline tick.
  EXPECT_EQ(rig.window.sessions,
            (std::vector<PanelSession>{{}, {true, 0x00, 0x90}, {true, 0x10, 0x12},
                                       {false, 0x10, 0x90}}));
  EXPECT_EQ(told, 3U);
  for (Control c :
       {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload,
        Control::BtnDwnloadMsgs, Control::ActSendMessages, Control::DownCodEve, Control::UpCodEv}) {
    EXPECT_FALSE(rig.window.control(c).enabled) << static_cast<int>(c);
  }
  EXPECT_FALSE(rig.window.control(Control::OnlineTab).visible);
}

}  // namespace
}  // namespace zelvox::test
