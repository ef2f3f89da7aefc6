/*
 * Checks one poll cycle at a time against a scripted link: which requests go out, in which order,
 * and what each reply or missing reply does to the page and the queued requests. Clicks set flags
 * in the monitor's requests; RunPollCycle takes them, sends the commands and then polls outputs,
 * troubles and status. The arm button is different: it blocks in WaitForEvents until a cycle takes
 * its request, so tests using it must run the cycle, or end the session, from onWait. Tests with
 * their own session object leave the fixture's link unused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "online/online_monitor.h"
#include "online/scripted_poll_link.h"

namespace zelvox::online {
namespace {

using test_support::ScriptedPollLink;
using Bytes = ScriptedPollLink::Bytes;
using Codes = std::vector<std::uint8_t>;

// Gives each test a fresh link and monitor. The link starts at phase 13 with firmware 0x13, so the
// identity is already fixed and the output query is part of an idle cycle.
class PollCycleTest : public ::testing::Test {
 protected:
  // Only the polls 0x17, 0x14 and 0x19 get replies. The commands 0x1B, 0x18, 0x16 and 0x1C stay
  // unanswered unless a test adds an entry.
  PollCycleTest() { link.AnswerPolls(); }

  // The counter resets made between the previous request and the first request with the
  // given command code.
  std::vector<std::string> CallsBefore(std::uint8_t code) const {
    const std::string send = "send:" + ScriptedPollLink::Hex(code);
    const auto at = std::find(link.calls.begin(), link.calls.end(), send);
    auto from = at;
    // Walks back from the found request to just after the previous one, or to the start of the
    // log. With the log send:19, keepalive0, poll0, send:14, the code 0x14 yields keepalive0 and
    // poll0.
    while (from != link.calls.begin() && (from - 1)->rfind("send:", 0) != 0) {
      --from;
    }
    std::vector<std::string> resets;
    // Other calls in that stretch, such as "activate" or "identity", are left out so that they
    // don't disturb the comparison.
    std::copy_if(from, at, std::back_inserter(resets),
                 [](const std::string& call) { return call == "poll0" || call == "keepalive0"; });
    return resets;
  }

  ScriptedPollLink link;
  OnlineMonitor monitor;
};

TEST_F(PollCycleTest, IdleCyclePollsOutputsTroublesAndStatusWithTheCountersReset) {
  ASSERT_TRUE(monitor.RunPollCycle(link));
  EXPECT_EQ(link.Codes(), (Codes{0x19, 0x14, 0x17}));
  // The first byte counts the bytes after it: 0x02 covers the command 0x19 and its data byte 0x10,
  // which asks for the outputs without switching one.
  EXPECT_EQ(link.requests[0], (Bytes{0x02, 0x19, 0x10}));
  EXPECT_EQ(link.requests[1], (Bytes{0x01, 0x14}));
  EXPECT_EQ(link.requests[2], (Bytes{0x01, 0x17}));
  const std::vector<std::string> resets = {"keepalive0", "poll0"};
  EXPECT_EQ(CallsBefore(0x19), resets);
  EXPECT_EQ(CallsBefore(0x14), resets);
  EXPECT_EQ(CallsBefore(0x17), resets);
  EXPECT_EQ(link.calls.back(), "keepalive0");  // after the decoded status
  EXPECT_TRUE(monitor.page().GBStatusPGMVisible);
  EXPECT_FALSE(monitor.PollCycleRunning());
}

// The clicks are made in nearly the reverse of the sending order, which shows that the order comes
// from the cycle and not from the clicks.
TEST_F(PollCycleTest, QueuedCommandsGoOutInTheirFixedOrderBeforeThePolls) {
  monitor.BtnLimparDisparosClick();
  monitor.BtnPGM1Click();
  monitor.Button4Click(link);
  monitor.DrawGrid1SelectCell(3, 0);
  // The arm button waits until a cycle takes its request; the cycle runs inside that wait,
  // as the timer would start it.
  link.onWait = [&] { monitor.RunPollCycle(link); };
  monitor.BtnAtvDtvClick(link);

  EXPECT_EQ(link.Codes(), (Codes{0x1B, 0x18, 0x16, 0x19, 0x1C, 0x19, 0x14, 0x17}));
  EXPECT_EQ(link.requests[3], (Bytes{0x02, 0x19, 0x60}));
  EXPECT_EQ(link.requests[4], (Bytes{0x01, 0x1C}));
  // A command resets the poll counter alone, while the polls of an idle cycle also reset the
  // keep-alive counter. 0x19 is not in this list because it is sent twice, as a command and as a
  // query.
  for (std::uint8_t code : {0x1B, 0x18, 0x16, 0x1C}) {
    EXPECT_EQ(CallsBefore(code), std::vector<std::string>{"poll0"}) << int(code);
  }
  EXPECT_EQ(link.waits, 1);
  // The click on zone 4 was sent with 0x1B, but the comparison also covers the selection: arming
  // empties it, so nothing of the click is left.
  EXPECT_EQ(monitor.requests(), OnlineRequests{});  // everything taken, selection cleared
  EXPECT_TRUE(monitor.page().BtnLimparDisparos.enabled);
  EXPECT_TRUE(monitor.page().BtnAtvDtv.enabled);  // by the status reply: no arm queued
  EXPECT_TRUE(monitor.page().Button4.enabled);

  link.requests.clear();
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x19, 0x14, 0x17}));  // sent once only
}

TEST_F(PollCycleTest, OutputQueryDependsOnTheFirmwareKnownAtThatMoment) {
  // A new session: firmware 0x90 until the first status reply reports 1.1.
  link.phase = 12;
  link.firmware = 0x90;
  link.replies[0x17] = ScriptedPollLink::StatusData(0x18, 0x11);

  // The output query comes before the status poll, so this cycle still decides by 0x90, which is
  // above 0x11. The reply that reports 0x11 arrives too late to stop it and takes effect in the
  // next cycle.
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x19, 0x14, 0x17}));
  EXPECT_TRUE(monitor.page().GBStatusPGMVisible);
  EXPECT_EQ(link.firmware, 0x11);

  link.requests.clear();
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x14, 0x17}));
  EXPECT_FALSE(monitor.page().GBStatusPGMVisible);
}

// At phase 12 the first status reply sets the model and firmware and moves the session to phase
// 13; from then on replies change the labels but not the identity.
TEST_F(PollCycleTest, FirstStatusFixesTheIdentityOncePerSession) {
  for (const std::uint8_t firmware : {0x12, 0x13}) {
    ScriptedPollLink session;
    session.AnswerPolls();
    session.phase = 12;
    session.firmware = 0x90;
    session.model = 0;
    session.replies[0x17] = ScriptedPollLink::StatusData(0x1E, firmware);
    OnlineMonitor fresh;
    fresh.RunPollCycle(session);
    const auto status = std::find(session.calls.begin(), session.calls.end(), "send:17");
    ASSERT_NE(status, session.calls.end());
    // The order counts: the identity is in place before the editors and the transfer commands are
    // refreshed, and the phase moves on only after that.
    EXPECT_EQ(std::vector<std::string>(status + 1, session.calls.end()),
              (std::vector<std::string>{"identity", "editors", "transfer", "phase:13",
                                        "keepalive0"}));
    EXPECT_EQ(session.model, 0x1E);
    EXPECT_EQ(session.firmware, firmware);

    // Later replies of the same session do not change the identity.
    session.calls.clear();
    session.replies[0x17] = ScriptedPollLink::StatusData(0x08, 0x21);
    fresh.RunPollCycle(session);
    EXPECT_EQ(std::count(session.calls.begin(), session.calls.end(), "identity"), 0);
    EXPECT_EQ(session.model, 0x1E);
    EXPECT_EQ(fresh.page().Label23, "Modelo: KVR 508 RF");  // the labels follow every reply
  }
}

TEST_F(PollCycleTest, MissingRepliesLeaveTheDecodedValuesAndThePhase) {
  link.phase = 12;
  // Takes away the poll replies set up by the fixture. The cycle still sends all three polls: a
  // missing reply doesn't end it, unlike a closed session.
  link.replies.clear();
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x19, 0x14, 0x17}));
  // Staying at phase 12 leaves the identity open for a later status reply.
  EXPECT_EQ(link.phase, 12);
  EXPECT_EQ(monitor.status(), PanelStatus{});
  EXPECT_EQ(monitor.page().Label23, "");
  EXPECT_NE(link.calls.back(), "keepalive0");  // no decoded status, no reset after it
}

TEST_F(PollCycleTest, ANestedTickStartsNoSecondCycle) {
  int nested = 0;
  // Runs inside each exchange, as a timer tick during the wait would. The inner call must return
  // false at once and leave the running flag set for the outer cycle.
  link.onExchange = [&](const Bytes&) {
    ++nested;
    EXPECT_FALSE(monitor.RunPollCycle(link));
    EXPECT_TRUE(monitor.PollCycleRunning());
  };
  monitor.DrawGrid1SelectCell(0, 0);
  EXPECT_TRUE(monitor.RunPollCycle(link));
  // One nested attempt for each request: the bypass command and the three polls.
  EXPECT_EQ(nested, 4);
  EXPECT_EQ(link.Codes(), (Codes{0x1B, 0x19, 0x14, 0x17}));
  EXPECT_FALSE(monitor.PollCycleRunning());
}

TEST_F(PollCycleTest, ASessionClosedDuringAWaitEndsTheCycleAndTheNextOfflineTickDropsTheRest) {
  monitor.DrawGrid1SelectCell(0, 0);
  monitor.Button4Click(link);
  monitor.BtnSireneClick();
  monitor.BtnLimparDisparosClick();
  // The link drops during the first exchange, so the cycle stops after the bypass command. That
  // request counts as taken, while the clock and siren requests stay queued.
  link.onExchange = [&](const Bytes&) { link.connected = false; };
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x1B}));
  EXPECT_FALSE(monitor.requests().BypassRequest);
  EXPECT_TRUE(monitor.requests().ClockRequest);
  EXPECT_EQ(monitor.requests().OutputRequest, 0x40);

  // Left-over commands never reach the next session's panel; their buttons come back.
  monitor.RefreshOnlinePage({false, false, 0x18});
  OnlineRequests dropped;
  dropped.BypassSelection = monitor.requests().BypassSelection;  // the selection persists
  EXPECT_EQ(monitor.requests(), dropped);
  EXPECT_TRUE(monitor.page().Button4.enabled);
  EXPECT_TRUE(monitor.page().BtnLimparDisparos.enabled);

  link.onExchange = nullptr;
  link.connected = true;
  link.requests.clear();
  // The selection still holds zone 1, but it isn't sent: what triggers 0x1B is the request flag,
  // not a selection that isn't empty.
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.Codes(), (Codes{0x19, 0x14, 0x17}));
}

TEST_F(PollCycleTest, BypassSelectionTogglesAndIsSentWhole) {
  // Two clicks on zone 12 before the cycle leave the selection as it was; it goes out once.
  monitor.DrawGrid1SelectCell(1, 1);
  monitor.DrawGrid1SelectCell(1, 1);
  monitor.RunPollCycle(link);
  // The second click undoes the first bit change but not the request, so six zero bytes are sent.
  EXPECT_EQ(link.requests[0], (Bytes{0x07, 0x1B, 0, 0, 0, 0, 0, 0}));
  const Codes codes = link.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x1B), 1);

  // Zones 1, 12 and 48; a cell past zone 48 only queues.
  link.requests.clear();
  monitor.DrawGrid1SelectCell(0, 0);
  monitor.DrawGrid1SelectCell(1, 1);
  monitor.DrawGrid1SelectCell(7, 4);
  // Column 9 of row 4 is index 49, which has no bit in the six bytes.
  monitor.DrawGrid1SelectCell(9, 4);
  monitor.RunPollCycle(link);
  // Zone n sits in byte (n - 1) / 8 at bit (n - 1) % 8. Zone 1 gives 0x01 in byte 0, zone 12 gives
  // bit 3 of byte 1, or 0x08, and zone 48 gives bit 7 of byte 5, or 0x80.
  const Bytes selected = {0x07, 0x1B, 0x01, 0x08, 0, 0, 0, 0x80};
  EXPECT_EQ(link.requests[0], selected);

  // The selection persists and is resent whole with the next change.
  link.requests.clear();
  monitor.DrawGrid1SelectCell(8, 4);
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.requests[0], selected);

  // "Cancelar anulação de zonas" clears it, and sends the empty selection even when empty.
  for (int click = 0; click < 2; ++click) {
    link.requests.clear();
    monitor.Button5Click();
    monitor.RunPollCycle(link);
    EXPECT_EQ(link.requests[0], (Bytes{0x07, 0x1B, 0, 0, 0, 0, 0, 0}));
  }

  // Clicks outside the grid do nothing.
  monitor.DrawGrid1SelectCell(10, 0);
  monitor.DrawGrid1SelectCell(0, -1);
  EXPECT_FALSE(monitor.requests().BypassRequest);
}

TEST_F(PollCycleTest, ClockGoesOutAsPackedBcdFromThePickers) {
  LocalDateTime now{{2012, 12, 31}, {23, 59, 7}};
  // Captures now by reference, so assigning to it later moves the monitor's clock.
  OnlineMonitor clocked([&] { return now; });
  // Ten ticks make one second, so the once-a-second refresh copies the clock to the pickers.
  for (int tick = 0; tick < 10; ++tick) {
    clocked.RefreshOnlinePage({true, true, 0x18});
  }
  EXPECT_EQ(clocked.page().DateTimePicker1, (PickerDate{2012, 12, 31}));
  EXPECT_FALSE(clocked.page().DateTimePickersEnabled);

  clocked.Button4Click(link);
  EXPECT_FALSE(clocked.page().Button4.enabled);
  EXPECT_EQ(link.calls.back(), "activate");
  now = {{2013, 1, 1}, {0, 0, 0}};  // the pickers only move on the once-a-second refresh
  clocked.RunPollCycle(link);
  // Each byte holds two decimal digits, in the order year, month, day, hour, minute, second. 2012
  // is sent as 0x12 and day 31 as 0x31. The values are those of the old year, as no refresh ran
  // after the clock moved.
  EXPECT_EQ(link.requests[0], (Bytes{0x07, 0x18, 0x12, 0x12, 0x31, 0x23, 0x59, 0x07}));
  EXPECT_TRUE(clocked.page().Button4.enabled);

  // With CheckBox2 cleared the user's values are sent.
  link.requests.clear();
  clocked.page().CheckBox2 = false;
  clocked.page().DateTimePicker1 = {2005, 3, 9};
  clocked.page().DateTimePicker2 = {8, 0, 5};
  // The clock now reads 2013, so this refresh would overwrite the user's values if it still filled
  // the pickers.
  for (int tick = 0; tick < 10; ++tick) {
    clocked.RefreshOnlinePage({true, true, 0x18});
  }
  EXPECT_TRUE(clocked.page().DateTimePickersEnabled);
  clocked.Button4Click(link);
  clocked.RunPollCycle(link);
  EXPECT_EQ(link.requests[0], (Bytes{0x07, 0x18, 0x05, 0x03, 0x09, 0x08, 0x00, 0x05}));
}

TEST_F(PollCycleTest, ArmRefusedForOpenZonesShowsTheNoticeOnlyOnAReply) {
  struct Case {
    const char* name;
    bool replies;
    Bytes data;
    bool notice;
  };
  // Bit 7 of the first data byte is the refusal: 0x80 and 0xFF have it, 0x7F doesn't. "No data" is
  // a reply without bytes and "no reply" is none at all; neither counts as a refusal.
  const Case cases[] = {
      {"refused", true, {0x80}, true}, {"refused, other bits", true, {0xFF, 0x00}, true},
      {"armed", true, {0x00}, false},  {"armed, bit 6", true, {0x7F}, false},
      {"no data", true, {}, false},    {"no reply", false, {}, false},
  };
  for (const Case& c : cases) {
    ScriptedPollLink session;
    session.AnswerPolls();
    if (c.replies) {
      session.replies[0x16] = c.data;
    }
    OnlineMonitor fresh;
    // The click doesn't return until a cycle has taken the request, so the cycle has to run from
    // inside the wait.
    session.onWait = [&] { fresh.RunPollCycle(session); };
    fresh.BtnAtvDtvClick(session);
    EXPECT_EQ(session.requests.at(0), (Bytes{0x02, 0x16, 0x00})) << c.name;
    EXPECT_EQ(session.notices, c.notice ? std::vector<std::string>{"ERRO zonas abertas"}
                                        : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(PollCycleTest, ArmClickWaitsForTheCycleAndNeverOutlivesTheSession) {
  image::ConfigImage image;
  image[675] = 0x01;
  image[264 + 2] = 0x04;  // a zone in partition B only
  monitor.TakeConfigurationCopies(image);
  // One second of ticks, so that the refresh builds the list of arming modes from the copied
  // configuration.
  for (int tick = 0; tick < 10; ++tick) {
    monitor.RefreshOnlinePage({true, true, 0x18});
  }
  ASSERT_EQ(monitor.page().RGSelAtvDtvModeItems, (std::vector<std::string>{"A+B", "Partição B"}));
  monitor.page().RGSelAtvDtvModeIndex = 1;
  monitor.DrawGrid1SelectCell(2, 0);

  // The wait lasts through ticks that run no cycle, until one takes the request.
  int passes = 0;
  // The first two passes do nothing, like ticks on which no poll is due; the third runs the cycle
  // that ends the wait.
  link.onWait = [&] {
    if (++passes == 3) {
      monitor.RunPollCycle(link);
    }
  };
  monitor.BtnAtvDtvClick(link);
  EXPECT_EQ(link.calls.front(), "activate");
  EXPECT_EQ(passes, 3);
  // Request 0 is the bypass command for the clicked zone. The data byte is 0x02 although the list
  // index is 1, so it follows the chosen partition and not the index.
  EXPECT_EQ(link.requests.at(1), (Bytes{0x02, 0x16, 0x02}));  // "Partição B" arms partition B
  EXPECT_EQ(monitor.requests().BypassSelection, ZoneBits{});  // cleared, no bypass queued
  EXPECT_FALSE(monitor.requests().BypassRequest);

  // The session ends, or a transfer starts, before any cycle: the wait ends, the request stays.
  for (bool disconnect : {true, false}) {
    ScriptedPollLink session;
    OnlineMonitor fresh;
    // Either change makes RequestsCanBeTaken false, which ends the wait after one pass without a
    // cycle.
    session.onWait = [&] {
      if (disconnect) {
        session.connected = false;
      } else {
        session.transferRunning = true;
      }
    };
    fresh.BtnAtvDtvClick(session);
    EXPECT_EQ(session.waits, 1);
    EXPECT_TRUE(session.requests.empty());
    EXPECT_TRUE(fresh.requests().ArmRequest);
    EXPECT_FALSE(fresh.page().BtnAtvDtv.enabled);
    // Once offline the request is dropped and the button comes back.
    fresh.RefreshOnlinePage({false, false, 0x18});
    EXPECT_FALSE(fresh.requests().ArmRequest);
    EXPECT_TRUE(fresh.page().BtnAtvDtv.enabled);
  }
}

TEST_F(PollCycleTest, OutputButtonsQueueOneToggleAndComeBackWithTheOutputReply) {
  struct Case {
    void (OnlineMonitor::*click)();
    std::uint8_t request;
  };
  for (const Case c :
       {Case{&OnlineMonitor::BtnSireneClick, 0x40}, Case{&OnlineMonitor::BtnPGM1Click, 0x60},
        Case{&OnlineMonitor::BtnPGM2Click, 0x80}}) {
    ScriptedPollLink session;
    session.AnswerPolls();
    // 0x04 is the siren and 0x40 is PGM 1 on this model. The siren has to be on here, because its
    // button comes back only while it sounds.
    session.replies[0x19] = Bytes{0x44};  // siren and PGM 1 on
    OnlineMonitor fresh;
    (fresh.*c.click)();
    // One click disables all three buttons, so no second toggle can replace the queued one before
    // it is sent.
    EXPECT_FALSE(fresh.page().BtnSirene.enabled);
    EXPECT_FALSE(fresh.page().BtnPGM1.enabled);
    EXPECT_FALSE(fresh.page().BtnPGM2.enabled);
    EXPECT_EQ(fresh.requests().OutputRequest, c.request);
    fresh.RunPollCycle(session);
    EXPECT_EQ(session.requests.at(0), (Bytes{0x02, 0x19, c.request}));
    // The query right after the toggle brings the new output state, and its reply enables the
    // buttons again.
    EXPECT_EQ(session.requests.at(1), (Bytes{0x02, 0x19, 0x10}));
    EXPECT_EQ(fresh.requests().OutputRequest, 0);
    EXPECT_TRUE(fresh.page().BtnSirene.enabled);
    EXPECT_EQ(fresh.page().BtnPGM1.caption, "Desliga PGM 1");
    EXPECT_TRUE(fresh.page().BtnPGM2.enabled);
  }
}

// The button depends on the command having been sent and not on an answer, so a silent panel can't
// leave it disabled.
TEST_F(PollCycleTest, ClearTriggersButtonComesBackAfterTheCommandEvenWithoutAReply) {
  link.replies.erase(0x1C);
  monitor.BtnLimparDisparosClick();
  EXPECT_FALSE(monitor.page().BtnLimparDisparos.enabled);
  monitor.RunPollCycle(link);
  EXPECT_EQ(link.requests.at(0), (Bytes{0x01, 0x1C}));
  EXPECT_TRUE(monitor.page().BtnLimparDisparos.enabled);
}

}  // namespace
}  // namespace zelvox::online
