// The engine with the real Qt transports and event loop against zelvox-panel-sim:
// direct TCP, receiver accounts, a modem on a pseudo-terminal, and the faults
// an installer meets in the field.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "link/engine/link_texts.h"
#include "qt_program.h"
#include "sim_process.h"

namespace zelvox::test {
namespace {

using link::CallPanelCaption;
namespace texts = link::texts;
std::string str(std::string_view s) {
  return std::string(s);
}

struct Program : QtProgram {
  using QtProgram::QtProgram;

  // The image holds the panel's memory over [from, to): the pattern file the
  // simulator started from, with the password it stored.
  void expectImageIsPanels(SimProcess& sim, std::size_t from, std::size_t to) {
    // peek returns an empty vector on failure, so the size check below stops the comparison before
    // memory is indexed. A failed ASSERT leaves only this helper; the calling test goes on.
    const auto memory = sim.peek(from, to - from);
    ASSERT_EQ(memory.size(), to - from);
    std::size_t fromPattern = 0;
    for (std::size_t a = from; a < to; ++a) {
      ASSERT_EQ(image[a], memory[a - from]) << "address " << a;
      fromPattern += memory[a - from] == patternByte(a) ? 1 : 0;
    }
    // For the range 0 to 699 the bound is 699 * 9 / 10 = 629, so at least 630 bytes must equal the
    // pattern. Equality alone would also hold if image and panel shared some other content; the
    // remaining tenth leaves room for bytes that differ, such as the password.
    EXPECT_GT(fromPattern, (to - from) * 9 / 10);
  }
};

link::ConnectRequest direct() {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Address;
  r.address = "127.0.0.1";
  return r;
}

link::ConnectRequest account(std::string code) {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Account;
  r.account = std::move(code);
  return r;
}

link::ConnectRequest phone() {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Phone;
  r.phoneNumber = "5551234";
  return r;
}

// The password is the one QtProgram::connect fills in when a request has none, so these simulators
// accept the default login.
QStringList withPattern(QStringList args, std::uint8_t model = 2) {
  args << "--password"
       << "502413" << QString::fromStdString(writePatternKvr(model));
  return args;
}

TEST(EndToEnd, DirectTcpDownloadsTheConfiguration) {
  SimProcess sim(withPattern({}));
  ASSERT_TRUE(sim.ready()) << sim.startError;
  Program p(sim);
  p.connect(direct());
  ASSERT_TRUE(p.engine->session().Connected);
  EXPECT_EQ(p.window.status(link::StatusPanel::Connection), str(texts::kConnected));
  p.hooks.model = 3;
  ASSERT_TRUE(p.transfers->ConfigDownloadExecute());
  p.expectImageIsPanels(sim, 0, 699);
  p.expectImageIsPanels(sim, 1024, 1494);
  EXPECT_EQ(p.hooks.showEEPROM, 1);
  // The command that connected now ends the session, because one is up; no dialog answer is queued
  // for this call.
  p.engine->CallPanelExecute();
  EXPECT_FALSE(p.engine->session().Connected);
  EXPECT_EQ(p.window.status(link::StatusPanel::Connection), str(texts::kDisconnected));
  EXPECT_TRUE(p.window.notices.empty());
}

TEST(EndToEnd, ReceiverAccountsOnEthernetAndOnGprs) {
  SimProcess sim(withPattern({"--account", "1B2C:E", "--account", "3D4E:H"}));
  ASSERT_TRUE(sim.ready()) << sim.startError;
  // The second code is typed in lower case against the registered 3D4E, so the lookup must ignore
  // case. Both accounts share one simulator, but each gets a new Program and so an empty list of
  // notices.
  for (const auto& [code, medium] : {std::pair<std::string, char>{"1B2C", 'E'}, {"3d4e", 'H'}}) {
    SCOPED_TRACE(code);
    Program p(sim);
    p.connect(account(code));
    ASSERT_TRUE(p.engine->session().Connected);
    EXPECT_EQ(p.engine->session().RelayMedium, medium);
    // At the normal 100 ms tick these are 4 s for E and 15 s for H.
    EXPECT_EQ(p.engine->counters().ReplyTimeoutTicks, medium == 'E' ? 40 : 150);
    ASSERT_TRUE(p.transfers->DownCodEveClick());
    p.expectImageIsPanels(sim, 5888, 5888 + 187);
    p.engine->CallPanelExecute();
    EXPECT_FALSE(p.engine->session().Connected);
    EXPECT_TRUE(p.window.notices.empty());
  }
}

TEST(EndToEnd, RefusedAttempts) {
  SimProcess sim({"--account", "5F6B:E:offline", "--password", "111111"});
  ASSERT_TRUE(sim.ready()) << sim.startError;
  {
    Program p(sim);
    // The default password would be wrong here too, so this notice shows that the offline account
    // is reported before any password is judged.
    p.connect(account("5F6B"));
    EXPECT_EQ(p.window.notices, (std::vector<std::string>{str(texts::kAccountNotConnected)}));
    EXPECT_FALSE(p.engine->session().Connected);
    EXPECT_EQ(p.engine->callPanel().caption, CallPanelCaption::Connect);
  }
  {
    Program p(sim);
    p.connect(direct());  // the panel's password is another
    EXPECT_EQ(p.window.notices, (std::vector<std::string>{str(texts::kWrongPassword)}));
    EXPECT_FALSE(p.engine->session().Connected);
    EXPECT_FALSE(p.tcp.isOpen());
  }
}

TEST(EndToEnd, ADroppedReplyIsRetriedAndFiveBadRepliesFailTheDownload) {
  SimProcess sim(withPattern({}));
  ASSERT_TRUE(sim.ready()) << sim.startError;
  Program p(sim);
  p.connect(direct());
  ASSERT_TRUE(p.engine->session().Connected);
  // rfind with position 0 is a prefix test: the fault must be acknowledged before the download
  // starts, or the test would prove nothing.
  ASSERT_EQ(sim.control("fault dropnext 1").rfind("ok", 0), 0u);
  ASSERT_TRUE(p.transfers->ConfigDownloadExecute());
  p.expectImageIsPanels(sim, 0, 699);
  EXPECT_TRUE(p.window.notices.empty());

  // Clearing the image removes the first download's bytes, so the check of address 0 below can
  // tell whether the failed one stored anything there.
  p.image = {};
  ASSERT_EQ(sim.control("fault corrupt 1").rfind("ok", 0), 0u);
  EXPECT_FALSE(p.transfers->ConfigDownloadExecute());
  // Notices accumulate over the whole test, so a single entry also means the retried reply
  // reported nothing.
  EXPECT_EQ(p.window.notices, (std::vector<std::string>{str(texts::kReadFailed)}));
  EXPECT_EQ(p.window.status(link::StatusPanel::Activity), str(texts::kTryAgain));
  EXPECT_EQ(p.hooks.showEEPROM, 1);  // only the first download's
  // The pattern's byte at address 0 is 5, not 0.
  EXPECT_EQ(p.image[0], 0);
  EXPECT_TRUE(p.engine->session().Connected);
}

TEST(EndToEnd, ASilentPanelEndsTheTcpSessionAfterThirtySeconds) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready()) << sim.startError;
  // The rule counts ticks of the link's timer; ticking every 10 ms runs the 300 ticks of
  // silence over the real socket in a tenth of the time.
  Program p(sim, false, 10);
  p.connect(direct());
  ASSERT_TRUE(p.engine->session().Connected);
  ASSERT_EQ(sim.control("fault silent on").rfind("ok", 0), 0u);
  // Counting starts once the simulator has confirmed the fault, so ticks spent on the control
  // exchange are left out.
  const std::int64_t silentFrom = p.engine->tickCount();
  std::int64_t endedAt = -1;
  p.window.onCallPanel = [&](const link::CallPanelState& s) {
    // Only the first return to the Connect caption is recorded, at the tick it happens. If it
    // never comes, endedAt stays -1 and the lower bound below fails.
    if (s.caption == CallPanelCaption::Connect && endedAt < 0) {
      endedAt = p.engine->tickCount();
    }
  };
  // runUntil triples its limit, so this waits at most 180 s of wall time; 300 ticks of 10 ms need
  // about 3 s.
  ASSERT_TRUE(p.runUntil([&] { return !p.engine->session().Connected; }, 60'000));
  // Not before 25 s of program time (250 ticks), and by 40 s.
  EXPECT_GT(endedAt - silentFrom, 250);
  EXPECT_LE(endedAt - silentFrom, 400);
  EXPECT_TRUE(p.window.notices.empty());
  EXPECT_EQ(p.engine->callPanel().caption, CallPanelCaption::Connect);
}

TEST(EndToEnd, ModemCallBackThenDownloadThenLostCarrier) {
  SimProcess sim(withPattern(
      {"--modem", "--login-answer", "C", "--dial-delay", "200", "--callback-delay", "1000"}));
  ASSERT_TRUE(sim.ready()) << sim.startError;
  ASSERT_FALSE(sim.modemPath.empty());
  Program p(sim, true);
  ASSERT_TRUE(p.engine->session().ModemReady)
      << (p.window.portErrors.empty() ? std::string("no port error") : p.window.portErrors[0]);
  // The connect command returns with only the call-back notice; the session comes up later, when
  // the simulator rings back, so the next step has to keep servicing events.
  p.connect(phone());
  EXPECT_EQ(p.window.notices, (std::vector<std::string>{str(texts::kCallBack)}));
  ASSERT_TRUE(p.runUntil([&] { return p.engine->session().Connected; }, 30'000));
  EXPECT_EQ(p.window.dialogs.size(), 1u);
  ASSERT_TRUE(p.transfers->ConfigDownloadExecute());
  p.expectImageIsPanels(sim, 0, 699);

  ASSERT_EQ(sim.control("hangup").rfind("ok", 0), 0u);
  // Waits for both the ended session and the second notice, so the checks below do not depend on
  // which comes first.
  ASSERT_TRUE(p.runUntil(
      [&] { return !p.engine->session().Connected && p.window.notices.size() == 2; }, 20'000));
  EXPECT_EQ(p.window.notices,
            (std::vector<std::string>{str(texts::kCallBack), str(texts::kCarrierLost)}));
  EXPECT_EQ(p.engine->callPanel().caption, CallPanelCaption::Connect);
  // After a lost carrier the modem must become ready again without restarting the program.
  EXPECT_TRUE(p.runUntil([&] { return p.engine->session().ModemReady; }, 5'000));
}

}  // namespace
}  // namespace zelvox::test
