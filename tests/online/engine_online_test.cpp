// The online monitor on the real link engine, over a fake TCP channel to an in-process
// simulated panel, on the simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_transport.h"
#include "fakes/recording_window.h"
#include "fakes/simulated_peer.h"
#include "fakes/simulated_pump.h"
#include "link/engine/link_engine.h"
#include "link/engine/link_texts.h"
#include "link/engine/link_trace.h"
#include "link/relay_frame.h"
#include "link/serial_framing.h"
#include "online/engine_poll_link.h"
#include "online/online_monitor.h"
#include "panel-sim/modem_core.h"
#include "panel-sim/panel_core.h"

namespace zelvox::online {
namespace {

using link::Control;
using Codes = std::vector<std::uint8_t>;

constexpr std::int64_t kMinuteMs = 60'000;

class EngineOnlineTest : public ::testing::Test {
 protected:
  // The engine and its poll link on the fixture's pump and transports, modem initialised.
  void StartEngine() {
    engine = std::make_unique<link::LinkEngine>(link::LinkEngine::Dependencies{
        pump, serial, tcp, window, trace, [this] { return settings; },
        [] { return std::string("127.0.0.1"); }});
    online = std::make_unique<EnginePollLink>(*engine, monitor, hooks, [this] { activate(); });
    engine->setPollCycle(online.get());
    pump.setTickHandler([this] { engine->OnlineTimerTimer(); });
    engine->InitModem();
  }

  void Start(std::uint8_t model, std::uint8_t firmware) {
    panel = std::make_unique<sim::PanelCore>(sim::PanelCore::Config{model, firmware});
    peer.direct(*panel);
    // Record the command code of every packet the program sends (data frames: A, 0xE7, L,
    // command, ...).
    auto feedPeer = tcp.onWrite;
    tcp.onWrite = [this, feedPeer](std::span<const std::uint8_t> bytes) {
      if (bytes.size() > 3 && bytes[1] == link::kDataFrameType) {
        sent.push_back(bytes[3]);
      }
      feedPeer(bytes);
    };
    settings.modemDisabled = "1";
    StartEngine();

    link::ConnectRequest request;
    request.route = link::ConnectRoute::Address;
    request.address = "127.0.0.1";
    request.password = "502413";
    window.connectAnswers.push_back(request);
    engine->CallPanelExecute();
    ASSERT_TRUE(engine->session().Connected);
  }

  // The modem route at 300 baud: the simulator's modem paces its answers to 30 bytes a second
  // and the line takes as long for every request.
  void StartModem(std::uint8_t model, std::uint8_t firmware) {
    panel = std::make_unique<sim::PanelCore>(sim::PanelCore::Config{model, firmware});
    modem = std::make_unique<sim::ModemCore>(*panel, sim::ModemCore::Config{30, 200});
    modemPeer.modem(*modem);
    serial.bytesPerSecond = 30;
    auto feedPeer = serial.onWrite;
    serial.onWrite = [this, feedPeer](std::span<const std::uint8_t> bytes) {
      for (std::uint8_t b : bytes) {
        if (auto p = deframer.feed(b); p && p->size() > 1) {
          sent.push_back((*p)[1]);
        }
      }
      feedPeer(bytes);
    };
    settings.modemDisabled = "0";
    StartEngine();
    ASSERT_TRUE(engine->session().ModemReady);
    link::ConnectRequest request;
    request.route = link::ConnectRoute::Phone;
    request.phoneNumber = "5551234";
    request.password = "502413";
    window.connectAnswers.push_back(request);
    engine->CallPanelExecute();
    ASSERT_TRUE(engine->session().Connected);
  }

  int Sent(std::uint8_t code) const {
    return static_cast<int>(std::count(sent.begin(), sent.end(), code));
  }

  // The codes sent from the first `code` on.
  Codes SentFrom(std::uint8_t code) const {
    const auto from = std::find(sent.begin(), sent.end(), code);
    return {from, sent.end()};
  }

  std::function<void()> activate = [this] { window.onlinePage = true; };
  fakes::SimulatedPump pump;
  fakes::FakeTransport serial{pump, fakes::FakeTransport::Kind::Serial};
  fakes::FakeTransport tcp{pump, fakes::FakeTransport::Kind::Tcp};
  // The panel outlives the peers that talk to it.
  std::unique_ptr<sim::PanelCore> panel;
  std::unique_ptr<sim::ModemCore> modem;
  fakes::SimulatedPeer peer{pump, tcp};
  fakes::RecordingWindow window;
  fakes::RecordingHooks hooks;
  link::NoTrace trace;
  link::LinkSettings settings;
  OnlineMonitor monitor{[] { return LocalDateTime{{2012, 12, 31}, {23, 59, 7}}; }};
  fakes::SimulatedPeer modemPeer{pump, serial};
  link::SerialDeframer deframer;
  std::unique_ptr<link::LinkEngine> engine;
  std::unique_ptr<EnginePollLink> online;
  Codes sent;
};

TEST_F(EngineOnlineTest, FirstStatusFixesTheSessionAndAFirmwareOnePointOnePanelGetsOneOutputQuery) {
  Start(0x18, 0x11);
  window.onlinePage = true;
  pump.runFor(kMinuteMs);

  EXPECT_EQ(engine->counters().SessionPhase, 13);
  EXPECT_EQ(engine->session().PanelModel, 0x18);
  EXPECT_EQ(engine->session().PanelFirmware, 0x11);
  EXPECT_EQ(hooks.updateEEPROM, 1);
  EXPECT_EQ(hooks.showEEPROM, 1);
  EXPECT_TRUE(window.control(Control::ConfigDownload).visible);
  EXPECT_TRUE(window.control(Control::UpCodEv).enabled);
  // The window was told the panel at the first status; below 1.3 its rules disable the
  // event lists.
  EXPECT_EQ(window.session(), (common::PanelSession{true, 0x18, 0x11}));
  EXPECT_FALSE(window.control(Control::GBStatusPGM).visible);

  EXPECT_EQ(Sent(0x19), 1);  // the first cycle, while the firmware was still 0x90
  // One cycle about every ReplyTimeoutTicks + 1 ticks (41 on the direct route).
  const int statusPolls = Sent(0x17);
  const int cycleTicks = engine->counters().ReplyTimeoutTicks + 1;
  EXPECT_NEAR(statusPolls, kMinuteMs / 100 / cycleTicks, 2);
  EXPECT_EQ(Sent(0x14), statusPolls);
  EXPECT_EQ(monitor.page().Label23, "Modelo: KVR 518");
  EXPECT_EQ(monitor.page().Label24, "Versão: 1.1");
  EXPECT_EQ(monitor.page().Label4, "Tensão da Fonte: 13,79V");
}

TEST_F(EngineOnlineTest, AFirstStatusWhoseEditsCannotBeStoredKeepsTheEditorsAndNamesTheField) {
  // The editors stay as they are (no ShowEEPROM), only the model follows the panel, the
  // user learns which field to correct, and the session goes on as usual.
  hooks.updateError = "Conta inválida em \"Conta 0\"";
  Start(0x1E, 0x20);
  window.onlinePage = true;
  // The notice comes once the first cycle has finished, not in the middle of it.
  bool cycleDoneAtNotice = false;
  window.onNotice = [&](const std::string&) {
    cycleDoneAtNotice =
        window.control(Control::ConfigDownload).visible && engine->counters().SessionPhase == 13;
  };
  pump.runFor(kMinuteMs);

  EXPECT_TRUE(cycleDoneAtNotice);
  EXPECT_EQ(hooks.updateEEPROM, 1);
  EXPECT_EQ(hooks.showEEPROM, 0);
  EXPECT_EQ(hooks.panelModelFollowed, 1);
  EXPECT_EQ(window.notices,
            (std::vector<std::string>{std::string(link::texts::kEditsKept) + *hooks.updateError}));
  EXPECT_EQ(engine->counters().SessionPhase, 13);
  EXPECT_EQ(engine->session().PanelModel, 0x1E);
  EXPECT_TRUE(window.control(Control::ConfigDownload).visible);
  EXPECT_EQ(window.session(), (common::PanelSession{true, 0x1E, 0x20}));
  EXPECT_GT(Sent(0x17), 1);
}

TEST_F(EngineOnlineTest, QueuedCommandsGoOutInOrderBeforeThePollsAndTheArmLightsItsLed) {
  Start(0x10, 0x16);
  window.onlinePage = true;
  pump.runFor(5'000);
  ASSERT_EQ(engine->counters().SessionPhase, 13);

  monitor.DrawGrid1SelectCell(1, 1);  // zone 12
  monitor.Button4Click(*online);
  monitor.BtnPGM1Click();
  monitor.BtnLimparDisparosClick();
  monitor.BtnAtvDtvClick(*online);  // returns once a cycle has taken the request

  EXPECT_EQ(SentFrom(0x1B), (Codes{0x1B, 0x18, 0x16, 0x19, 0x1C, 0x19, 0x14, 0x17}));
  EXPECT_TRUE(panel->zoneBypassed(11));
  EXPECT_TRUE(panel->pgm(1));
  EXPECT_TRUE(panel->partitionArmed(0));
  EXPECT_TRUE(monitor.page().LED_A.lit);
  EXPECT_TRUE(window.notices.empty());
  pump.runFor(1'000);
  EXPECT_EQ(monitor.page().BtnAtvDtv.caption, "Desativar");
  EXPECT_EQ(monitor.page().BtnPGM1.caption, "Desliga PGM 1");
}

TEST_F(EngineOnlineTest, AnArmRefusedByThePanelShowsTheNoticeAndAMissingReplyNothing) {
  Start(0x10, 0x16);
  window.onlinePage = true;
  panel->memory()[320] = 0x01;  // zone 1 enabled
  panel->setZoneOpen(0, true);
  pump.runFor(5'000);

  monitor.BtnAtvDtvClick(*online);
  pump.runFor(1'000);
  EXPECT_EQ(window.notices, std::vector<std::string>{"ERRO zonas abertas"});
  EXPECT_FALSE(panel->partitionArmed(0));

  window.notices.clear();
  panel->faults().dropNext = 1;
  monitor.BtnAtvDtvClick(*online);
  pump.runFor(5'000);
  EXPECT_TRUE(window.notices.empty());
  EXPECT_TRUE(engine->session().Connected);
}

TEST_F(EngineOnlineTest, TheArmWaitEndsWithTheSession) {
  Start(0x10, 0x16);
  // Phase 13 and another page that stays active: no cycle will take the request.
  window.onlinePage = false;
  activate = [] {};
  pump.runFor(5'000);
  const std::int64_t closedAt = pump.nowMs() + 3'000;
  pump.after(3'000, [this] { tcp.peerClose(); });
  monitor.BtnAtvDtvClick(*online);
  EXPECT_EQ(pump.nowMs(), closedAt);  // the wait ends as soon as the channel is gone
  EXPECT_TRUE(monitor.requests().ArmRequest);

  // The engine ends the silent session; the left-over request is dropped, not kept for the
  // next session's panel.
  pump.runFor(40'000);
  EXPECT_FALSE(engine->session().Connected);
  EXPECT_FALSE(monitor.requests().ArmRequest);
  EXPECT_TRUE(monitor.page().BtnAtvDtv.enabled);
}

// At 300 baud a poll cycle's exchanges take longer than the poll interval. Whenever the page
// is opened and "Ativar" clicked, the arm goes out and the page goes on polling.
class EngineOnline300BaudTest : public EngineOnlineTest,
                                public testing::WithParamInterface<std::int64_t> {};

TEST_P(EngineOnline300BaudTest, TheArmGoesOutAndThePollGoesOn) {
  StartModem(0x10, 0x16);
  ASSERT_TRUE(pump.runUntil([&] { return engine->counters().SessionPhase == 13; }, kMinuteMs));
  pump.runFor(GetParam());  // the page is opened this long after the first status reply
  window.onlinePage = true;
  // The click comes as the user's event: at 300 baud it is mostly handled inside one of the
  // waits of a poll cycle, which cannot take the request before the click handler returns.
  bool clicked = false;
  pump.after(1'200, [&] {
    monitor.BtnAtvDtvClick(*online);
    clicked = true;
  });
  pump.setLimitMs(pump.nowMs() + 10 * kMinuteMs);
  ASSERT_TRUE(pump.runUntil([&] { return clicked; }, kMinuteMs));
  const int polls = Sent(0x17);
  pump.runFor(kMinuteMs);
  EXPECT_FALSE(monitor.requests().ArmRequest);
  EXPECT_EQ(Sent(0x16), 1);
  EXPECT_TRUE(panel->partitionArmed(0));
  EXPECT_TRUE(monitor.page().LED_A.lit);
  EXPECT_TRUE(monitor.page().BtnAtvDtv.enabled);
  // A cycle (output, trouble, status) is about four seconds of line time.
  EXPECT_GT(Sent(0x17) - polls, 8);
}

INSTANTIATE_TEST_SUITE_P(PageOpenedAfterFirstStatus, EngineOnline300BaudTest,
                         testing::Values(0, 400, 700, 1000, 1300, 1700, 2500));

}  // namespace
}  // namespace zelvox::online
