// The engine against the simulator's panel, receiver and modem cores, in process.

#include <gtest/gtest.h>

#include "engine_rig.h"
#include "fakes/simulated_peer.h"
#include "link/engine/link_texts.h"

namespace zelvox::test {
namespace {

using link::CallPanelCaption;
namespace texts = link::texts;
// The expected notices are lists of std::string, and a std::string is made from a string_view only
// by an explicit conversion.
std::string str(std::string_view s) {
  return std::string(s);
}

// Members are built in the order they are declared: modem is given panel, and peer is given the
// pump and serial port of rig, so those must stand above them. The modem is attached before
// start(), so the engine finds it answering while it starts.
struct ModemRig {
  ModemRig() : modem(panel, {}), peer(rig.pump, rig.serial) {
    rig.settings.modemDisabled = "0";
    peer.modem(modem);
    rig.start();
  }
  EngineRig rig;
  sim::PanelCore panel;
  sim::ModemCore modem;
  fakes::SimulatedPeer peer;
};

TEST(SimModem, ACallBackIsTwoSessionsTheSecondWithoutDialogOrDialling) {
  ModemRig m;
  ASSERT_TRUE(m.rig.e().session().ModemReady);
  // The panel answers this login with a call-back, so connect() ends with a notice and no session.
  // The pump must then run on for the panel's own call to come in.
  m.panel.setForcedLoginAnswer('C');
  m.rig.connect(viaPhone("5550000"));
  EXPECT_EQ(m.rig.window.notices, (std::vector<std::string>{str(texts::kCallBack)}));
  EXPECT_FALSE(m.rig.e().session().Connected);
  EXPECT_EQ(m.rig.e().callPanel().caption, CallPanelCaption::Connect);
  // The panel calls: RING, CONNECT, and the engine takes the call by itself.
  ASSERT_TRUE(m.rig.pump.runUntil([&] { return m.rig.e().session().Connected; }, 60'000));
  // This count and the one of ATDT writes cover both sessions together: one dialog and one
  // dialling belong to the first, so the second added neither.
  EXPECT_EQ(m.rig.window.dialogs.size(), 1u);
  int dials = 0;
  for (const auto& w : m.rig.serial.writes) {
    dials += std::string(w.begin(), w.end()).starts_with("ATDT") ? 1 : 0;
  }
  EXPECT_EQ(dials, 1);
  EXPECT_EQ(m.rig.e().callPanel().caption, CallPanelCaption::Disconnect);
  EXPECT_FALSE(m.rig.e().session().IncomingCall);
  EXPECT_TRUE(m.panel.loggedIn());
  // And the session works: a configuration download over the call-back line.
  m.rig.pump.runFor(2000);
  ASSERT_TRUE(m.rig.transfers->ConfigDownloadExecute());
  for (std::size_t a = 0; a < 699; ++a) {
    ASSERT_EQ(m.rig.image[a], m.panel.memory()[a]) << a;
  }
}

TEST(SimModem, ALostCarrierEndsTheSessionWithItsNotice) {
  ModemRig m;
  m.rig.connect(viaPhone());
  ASSERT_TRUE(m.rig.e().session().Connected);
  m.rig.pump.runFor(1000);
  m.modem.hangUp();
  m.rig.pump.runFor(15'000);
  EXPECT_FALSE(m.rig.e().session().Connected);
  // CarrierLost is down again by the time the session has ended; the notice is what remains of the
  // loss.
  EXPECT_FALSE(m.rig.e().session().CarrierLost);
  EXPECT_EQ(m.rig.window.notices, (std::vector<std::string>{str(texts::kCarrierLost)}));
  for (auto c : {link::Control::ConfigDownload, link::Control::ConfigUpload,
                 link::Control::EventsDownload}) {
    EXPECT_TRUE(m.rig.window.control(c).visible);
    EXPECT_FALSE(m.rig.window.control(c).enabled);
  }
  EXPECT_EQ(m.rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
  EXPECT_TRUE(m.rig.e().session().ModemReady);  // initialised again after the hang-up
}

TEST(SimModem, NoCarrierWhileDiallingEndsTheAttemptNotASession) {
  ModemRig m;
  m.modem.noCarrierOnDial = true;
  m.rig.connect(viaPhone());
  // No session was open yet, so the notice is the one for an unanswered call and not the one for a
  // lost carrier.
  EXPECT_EQ(m.rig.window.notices, (std::vector<std::string>{str(texts::kNoAnswer)}));
  EXPECT_FALSE(m.rig.e().session().Connected);
  EXPECT_FALSE(m.rig.e().session().CarrierLost);
}

TEST(SimReceiver, AnAccountOnASecondMediumIsAttachedAndCarriesATransfer) {
  for (const char medium : {'E', 'H'}) {
    SCOPED_TRACE(medium);
    EngineRig rig;
    sim::PanelCore panel;
    sim::ReceiverCore receiver;
    receiver.addAccount({"1B2C", medium, true, false, &panel});
    fakes::SimulatedPeer peer(rig.pump, rig.tcp);
    peer.receiver(receiver);
    rig.start();
    // The account is given in lower case and still reaches the receiver's "1B2C".
    rig.connect(viaAccount("1b2c"));
    ASSERT_TRUE(rig.e().session().Connected);
    EXPECT_EQ(rig.e().session().RelayMedium, medium);
    // The medium decides how long a reply is waited for: 40 ticks of 100 ms are 4 s on 'E', 150
    // ticks are 15 s on 'H'.
    EXPECT_EQ(rig.e().counters().ReplyTimeoutTicks, medium == 'E' ? 40 : 150);
    ASSERT_TRUE(rig.transfers->EventsDownloadExecute());
    ASSERT_EQ(rig.hooks.eventRings.size(), 1u);
    // The length compared is that of the ring handed to the hook; the panel's side only gives the
    // start, address 6144.
    EXPECT_TRUE(std::equal(rig.hooks.eventRings[0].begin(), rig.hooks.eventRings[0].end(),
                           panel.memory().begin() + 6144));
    rig.e().CallPanelExecute();
    EXPECT_FALSE(rig.e().session().Connected);
    EXPECT_TRUE(rig.window.notices.empty());
  }
}

TEST(SimReceiver, AnAccountThatIsNotConnectedIsReported) {
  EngineRig rig;
  sim::PanelCore panel;
  sim::ReceiverCore receiver;
  receiver.addAccount({"1B2C", 'E', false, false, &panel});
  fakes::SimulatedPeer peer(rig.pump, rig.tcp);
  peer.receiver(receiver);
  rig.start();
  rig.connect(viaAccount("1B2C"));
  EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kAccountNotConnected)}));
  EXPECT_FALSE(rig.e().session().Connected);
  EXPECT_FALSE(rig.tcp.isOpen());
}

TEST(SimDirect, ADroppedReplyIsRetriedAndWrongPasswordRefused) {
  EngineRig rig;
  sim::PanelCore panel;
  fakes::SimulatedPeer peer(rig.pump, rig.tcp);
  peer.direct(panel);
  rig.start();
  auto wrong = viaAddress();
  wrong.password = "111111";
  rig.connect(wrong);
  EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kWrongPassword)}));
  // Cleared so that the last check of the test speaks for the second session alone.
  rig.window.notices.clear();
  rig.connect(viaAddress());
  ASSERT_TRUE(rig.e().session().Connected);
  rig.pump.runFor(500);
  panel.faults().dropNext = 1;
  ASSERT_TRUE(rig.transfers->ConfigDownloadExecute());
  // Shows that the fault was really used up, so the download succeeded by asking again and not
  // because nothing was lost.
  EXPECT_EQ(panel.stats().dropped, 1u);
  for (std::size_t a = 0; a < 699; ++a) {
    ASSERT_EQ(rig.image[a], panel.memory()[a]) << a;
  }
  EXPECT_TRUE(rig.window.notices.empty());
}

}  // namespace
}  // namespace zelvox::test
