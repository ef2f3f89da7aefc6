/*
 * Drives the simulator's byte-stream front ends (direct frame stream, receiver session, modem and
 * pacer) on a simulated clock. A test feeds framed requests, moves time with advance and decodes
 * what takeOutput returns with the link parsers, so most checks are on packets, and write
 * boundaries count only where a test is about them. Faults are set on the PanelCore behind a
 * stream, and the stream acts on them when it answers. Order matters: a receiver session must be
 * attached, and a modem online, before a request can reach the panel.
 */
#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <set>
#include <string>

#include "link/relay_frame.h"
#include "link/relay_reassembler.h"
#include "link/serial_framing.h"
#include "panel-sim/frame_stream.h"
#include "panel-sim/modem_core.h"
#include "panel-sim/pacer.h"
#include "panel-sim/receiver_core.h"
#include "sim_test_util.h"

namespace zelvox::sim {
namespace {

using testing::Bytes;
using testing::packet;

// Adds the checksum and then the relay framing. The request must not carry a checksum yet, so the
// login, which factoryLogin() has already completed, goes straight to buildDataFrame instead. The
// result is dereferenced unchecked: pass only requests that fit a frame.
Bytes dataFrame(const Bytes& request) {
  return *link::buildDataFrame(packet(request));
}

// A core may cut one reply over several writes or put two replies in one, so writes are joined
// before they are parsed.
Bytes concat(const std::vector<Bytes>& chunks) {
  Bytes all;
  for (const auto& c : chunks)
    all.insert(all.end(), c.begin(), c.end());
  return all;
}

// Packets carried by the data frames in a byte stream.
std::vector<Bytes> packetsIn(const Bytes& stream) {
  // The reassembler starts empty on each call, so a frame whose halves are passed in two calls is
  // not found.
  link::RelayFrameReassembler r;
  std::vector<Bytes> packets;
  for (const auto& f : r.feed(stream)) {
    // Control frames and frames with a bad check byte are skipped without a failure. A packet
    // count therefore speaks only of intact data frames.
    auto parsed = link::parseRelayFrame(f);
    if (parsed && parsed->isData() && parsed->checkByteGood)
      packets.push_back(parsed->body);
  }
  return packets;
}

// --- direct route --------------------------------------------------------------------------

TEST(FrameStream, AnswersDataFramesHoweverTheyArriveAndIgnoresOthers) {
  PanelCore panel;
  FrameStream s(panel);
  // Ping and login sit back to back in one buffer, so the stream has to find the border between
  // them itself.
  Bytes two = dataFrame(link::pingRequest());
  const Bytes login = *link::buildDataFrame(testing::factoryLogin());
  two.insert(two.end(), login.begin(), login.end());
  // Byte by byte: two frames in, two replies out.
  for (auto b : two)
    s.feed(&b, 1);
  // A control frame and a data frame with a bad check byte get nothing.
  s.feed(link::openingRequestFrame());
  Bytes bad = dataFrame(link::statusRequest());
  // Inverting the last byte changes it whatever its value was, so the check is sure to fail while
  // the frame keeps its length.
  bad.back() ^= 0xFF;
  s.feed(bad);
  const auto replies = packetsIn(concat(s.takeOutput()));
  ASSERT_EQ(replies.size(), 2u);
  // Byte 1 of a packet is its code: 0x90 answers the ping and 'P' accepts the login. The order of
  // the replies follows the order of the requests.
  EXPECT_EQ(replies[0][1], 0x90);
  EXPECT_EQ(replies[1][1], 'P');
  EXPECT_EQ(link::withChecksum(Bytes{0x01, 0x90}), replies[0]);
}

TEST(FrameStream, StreamFaultsShapeTheWrites) {
  struct Case {
    const char* name;
    void (*set)(FaultPlan&);
    std::size_t writesAtOnce;  // chunks due at once
    std::size_t writesLater;   // chunks due after 1 s
    std::size_t packetsTotal;
  };
  // Writes and packets are counted apart because the faults change them differently. A split gives
  // two writes but one packet, a merge one write with two packets, and the flood adds 60 later
  // writes to the first reply, 61 packets in all.
  const Case cases[] = {
      {"none", [](FaultPlan&) {}, 1, 0, 1},
      {"split", [](FaultPlan& f) { f.split = true; }, 1, 1, 1},
      {"merge", [](FaultPlan& f) { f.merge = true; }, 1, 0, 2},
      {"flood", [](FaultPlan& f) { f.floodCount = 60; }, 1, 60, 61},
      {"delay", [](FaultPlan& f) { f.delayMs = 900; }, 0, 1, 1},
      {"drop", [](FaultPlan& f) { f.dropNext = 1; }, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelCore panel;
    FrameStream s(panel);
    c.set(panel.faults());
    s.feed(dataFrame(link::pingRequest()));
    const auto now = s.takeOutput();
    // Output taken before this call was due with no time passed. Two seconds are enough for the
    // 900 ms delay and for the whole flood to come due.
    s.advance(2000);
    const auto later = s.takeOutput();
    EXPECT_EQ(now.size(), c.writesAtOnce);
    EXPECT_EQ(later.size(), c.writesLater);
    Bytes all = concat(now);
    const Bytes rest = concat(later);
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(packetsIn(all).size(), c.packetsTotal);
    // Only the split row has one write now, one later and a single packet in total.
    if (c.writesAtOnce == 1 && c.writesLater == 1 && c.packetsTotal == 1) {
      EXPECT_TRUE(packetsIn(concat(now)).empty());  // the first half alone is no frame
    }
  }
}

// Every write of a stream over time: when it went out and the packets it carried.
struct TimedWrite {
  std::uint64_t atMs;
  Bytes bytes;
  // Comparing time and bytes together lets two whole runs be checked for equality in one
  // expectation.
  bool operator==(const TimedWrite&) const = default;
};

// Output is taken before the clock moves, so a write due at once is stamped with the starting
// time. Writes that come due between two steps get the time of the later step, which makes stepMs
// the resolution of every stamp. The last take happens after ms have passed, and the clock then
// moves one step further.
std::vector<TimedWrite> runFor(FrameStream& s, std::uint64_t ms, std::uint64_t stepMs = 10) {
  std::vector<TimedWrite> writes;
  for (std::uint64_t t = 0; t <= ms; t += stepMs) {
    for (auto& chunk : s.takeOutput())
      writes.push_back({s.nowMs(), std::move(chunk)});
    s.advance(stepMs);
  }
  return writes;
}

TEST(FrameStream, DuplicateAndLateFaultsSendTheReplyAgainOrLater) {
  struct Case {
    const char* name;
    void (*set)(FaultPlan&);
    std::size_t writes;
    std::uint64_t firstAfterMs;  // the first write no sooner than this
    std::uint64_t lastByMs;      // the last write no later than this
  };
  // A late reply may take from one to two times lateMs, here 3000 to 6000 ms. The copy follows its
  // reply by at most duplicateMs, so the last bound of the combined row is 6000 + 500 = 6500 ms.
  const Case cases[] = {
      {"duplicate", [](FaultPlan& f) { f.duplicateRate = 1; f.duplicateMs = 1000; }, 2, 0, 1000},
      {"late", [](FaultPlan& f) { f.lateRate = 1; f.lateMs = 3000; }, 1, 3000, 6000},
      {"late duplicate",
       [](FaultPlan& f) { f.lateRate = f.duplicateRate = 1; f.lateMs = 3000; f.duplicateMs = 500; },
       2, 3000, 6500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The delays depend on the panel's seed, so the bounds are tried with twenty seeds instead of
    // one lucky draw.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      PanelCore panel({.seed = seed});
      FrameStream s(panel);
      c.set(panel.faults());
      s.feed(dataFrame(link::pingRequest()));
      // The run goes on past 6500 ms, the latest bound in the table, so an unwanted extra write
      // soon after it would be counted too.
      const auto writes = runFor(s, 8000);
      // This must stop the test on a wrong count, because front() and back() are undefined on an
      // empty vector.
      ASSERT_EQ(writes.size(), c.writes);
      EXPECT_GE(writes.front().atMs, c.firstAfterMs);
      EXPECT_LE(writes.back().atMs, c.lastByMs);
      for (const auto& w : writes)
        EXPECT_EQ(packetsIn(w.bytes), std::vector<Bytes>{packet(Bytes{0x01, 0x90})});
    }
  }
}

TEST(FrameStream, StrayFaultSendsValidFramesAtRandomMomentsTheSameForTheSameSeed) {
  // The login reply is taken and thrown away before strays are switched on, so everything runFor
  // collects is a stray frame.
  auto run = [](std::uint32_t seed, std::uint32_t strayMs) {
    PanelCore panel({.seed = seed});
    FrameStream s(panel);
    s.feed(*link::buildDataFrame(testing::factoryLogin()));
    s.takeOutput();
    panel.faults().strayMs = strayMs;
    return runFor(s, 60'000);
  };
  const auto writes = run(3, 500);
  // The same seed must repeat both the moments and the bytes, another seed must not, and an
  // interval of 0 turns strays off.
  EXPECT_EQ(writes, run(3, 500));
  EXPECT_NE(writes, run(4, 500));
  EXPECT_TRUE(run(3, 0).empty());
  // 60,000 ms / 500 ms gives 120 expected writes; the tolerance accepts 80 to 160, as the moments
  // are random.
  EXPECT_NEAR(static_cast<double>(writes.size()), 120, 40);  // one every 500 ms on average
  std::set<std::uint64_t> gaps;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto packets = packetsIn(writes[i].bytes);
    ASSERT_EQ(packets.size(), 1u);  // a whole valid frame per write
    EXPECT_TRUE(link::packetValid(packets[0]));
    if (i > 0)
      gaps.insert(writes[i].atMs - writes[i - 1].atMs);
  }
  // Gaps are multiples of the 10 ms step. A fixed beat would leave just one or two distinct values
  // in the set.
  EXPECT_GT(gaps.size(), 20u);  // not a fixed beat
}

TEST(FrameStream, CloseFaultsCloseInsteadOfAnswering) {
  struct Case {
    const char* name;
    void (*set)(FaultPlan&);
    std::size_t repliesBeforeClose;
  };
  // With closeAfter = 3 the third request triggers the close in place of its reply, so two replies
  // remain. The pings fed after the close get nothing in either row.
  const Case cases[] = {
      {"next", [](FaultPlan& f) { f.closeNext = true; }, 0},
      {"after 3", [](FaultPlan& f) { f.closeAfter = 3; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelCore panel;
    FrameStream s(panel);
    c.set(panel.faults());
    for (int i = 0; i < 5; ++i)
      s.feed(dataFrame(link::pingRequest()));
    EXPECT_TRUE(s.closeRequested());
    // Replies made before the close can still be taken after closeRequested() has turned true.
    EXPECT_EQ(packetsIn(concat(s.takeOutput())).size(), c.repliesBeforeClose);
    // The one-shot flag has to be down again, or it would also end the next connection to this
    // panel.
    EXPECT_FALSE(panel.faults().closeNext);
  }
}

// --- receiver program ------------------------------------------------------------------------

class Receiver : public ::testing::Test {
 protected:
  // The two flags are whether the account is online and whether it refuses an attach. Accounts
  // 1B2C and 4000 share panelE, and 2000 and 5000 share panelG, so a refusal comes from the
  // account and not from its panel.
  void SetUp() override {
    receiver.addAccount({"1B2C", 'E', true, false, &panelE});
    receiver.addAccount({"2000", 'G', true, false, &panelG});
    receiver.addAccount({"3000", 'H', true, false, &panelH});
    receiver.addAccount({"4000", 'E', false, false, &panelE});
    receiver.addAccount({"5000", 'G', true, true, &panelG});
  }
  // The result byte of the control answer to one request.
  std::optional<std::uint8_t> ask(ReceiverSession& s, std::uint8_t type, char medium,
                                  const std::string& account) {
    // Takes all output waiting in the session, so earlier replies must have been drained or the
    // answer is not parsed alone. No answer, a bad check byte, another type or a body that is not
    // one byte all give nullopt, which differs from a result of 0.
    auto req = link::accountRequest(type, static_cast<std::uint8_t>(medium), account);
    s.feed(link::withCheckByte(*req));
    auto out = concat(s.takeOutput());
    auto f = link::parseRelayFrame(out);
    if (!f || !f->checkByteGood || f->type != type || f->body.size() != 1)
      return std::nullopt;
    return f->body[0];
  }
  // The accounts hold pointers to these panels. Members are destroyed in reverse order, so the
  // panels must stay declared before the receiver to outlive it.
  PanelCore panelE, panelG, panelH;
  ReceiverCore receiver;
};

TEST_F(Receiver, AnswersTheOpeningRequest) {
  ReceiverSession s(receiver);
  s.feed(link::openingRequestFrame());
  EXPECT_EQ(concat(s.takeOutput()), (Bytes{0x02, 0xE0, 0x01, 0x1C}));
}

TEST_F(Receiver, QueryAnswersFollowAccountMediumAndConnection) {
  struct Case {
    std::string account;
    char medium;
    std::uint8_t result;
  };
  // A result of 1 needs a known account, the matching medium and an online panel; account letters
  // match in either case. 4000 fails only for being offline and 9999 for being unknown, yet both
  // get a 0 and not silence.
  const Case cases[] = {
      {"1B2C", 'E', 1}, {"1b2c", 'E', 1}, {"1B2C", 'G', 0}, {"1B2C", 'H', 0}, {"2000", 'E', 0},
      {"2000", 'G', 1}, {"3000", 'G', 0}, {"3000", 'H', 1}, {"4000", 'E', 0}, {"9999", 'E', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account + " " + c.medium);
    ReceiverSession s(receiver);
    EXPECT_EQ(ask(s, 0xE3, c.medium, c.account), c.result);
  }
}

TEST_F(Receiver, AttachRelaysDataFramesToThatAccountsPanel) {
  ReceiverSession s(receiver);
  s.feed(dataFrame(link::pingRequest()));  // not attached yet: no answer
  EXPECT_TRUE(s.takeOutput().empty());
  // A refused attach leaves the session unattached but usable: after two refusals the same session
  // still attaches to 3000.
  EXPECT_EQ(ask(s, 0xE4, 'E', "4000"), 0);  // not connected
  EXPECT_EQ(ask(s, 0xE4, 'G', "5000"), 0);  // refuses
  EXPECT_EQ(s.attached(), nullptr);
  EXPECT_EQ(ask(s, 0xE4, 'H', "3000"), 1);
  ASSERT_NE(s.attached(), nullptr);

  s.feed(*link::buildDataFrame(testing::factoryLogin()));
  s.feed(dataFrame(link::statusRequest()));
  const auto replies = packetsIn(concat(s.takeOutput()));
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0][1], 'P');
  EXPECT_EQ(replies[1][1], 0x97);
  // The login must reach only the attached account's panel, so another panel of the same receiver
  // is checked to be untouched.
  EXPECT_TRUE(panelH.loggedIn());
  EXPECT_FALSE(panelE.loggedIn());
}

TEST_F(Receiver, ASecondConnectionCannotTakeOverAPanelInSession) {
  // As a panel serves one session at a time: the second attach is refused while the first
  // connection is logged in, and allowed once that connection is gone.
  auto first = std::make_unique<ReceiverSession>(receiver);
  // The first session is on the heap so that it can be destroyed in mid-test while the second
  // lives on.
  ASSERT_EQ(ask(*first, 0xE4, 'H', "3000"), 1);
  first->feed(*link::buildDataFrame(testing::factoryLogin()));
  ASSERT_EQ(packetsIn(concat(first->takeOutput())).size(), 1u);
  ASSERT_TRUE(panelH.loggedIn());

  ReceiverSession second(receiver);
  // The refused attach must leave the running session alone: the panel stays logged in and the
  // first connection still gets its status reply.
  EXPECT_EQ(ask(second, 0xE4, 'H', "3000"), 0);
  EXPECT_TRUE(panelH.loggedIn());
  first->feed(dataFrame(link::statusRequest()));
  EXPECT_EQ(packetsIn(concat(first->takeOutput())).size(), 1u);

  // release() alone ends the panel's session, as loggedIn() is false before the session object is
  // destroyed.
  first->release();  // the connection closed without a logout
  EXPECT_FALSE(panelH.loggedIn());
  first.reset();
  EXPECT_EQ(ask(second, 0xE4, 'H', "3000"), 1);
}

TEST_F(Receiver, DropsTheConnectionWhenTheAttachedAccountGoesOffline) {
  ReceiverSession s(receiver);
  ASSERT_EQ(ask(s, 0xE4, 'E', "1B2C"), 1);
  EXPECT_FALSE(s.closeRequested());
  // Nothing is fed and no time passes after this change, so closeRequested() has to look at the
  // account's present state.
  receiver.find("1B2C")->online = false;
  EXPECT_TRUE(s.closeRequested());
}

TEST_F(Receiver, SilentReceiverAndBadCheckBytesGetNoAnswer) {
  ReceiverSession s(receiver);
  Bytes bad = link::openingRequestFrame();
  bad.back() ^= 1;
  s.feed(bad);
  EXPECT_TRUE(s.takeOutput().empty());
  // The next frame is a good one, so only the silent flag can explain the missing answer.
  receiver.silent = true;
  s.feed(link::openingRequestFrame());
  EXPECT_TRUE(s.takeOutput().empty());
}

// --- modem ------------------------------------------------------------------------------------

std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The packets framed on a modem line (modem texts between frames are skipped).
std::vector<Bytes> serialPackets(const Bytes& stream) {
  // Each call starts with an empty deframer, so output that may hold part of a frame has to be
  // joined before it is passed here.
  link::SerialDeframer d;
  std::vector<Bytes> packets;
  for (auto b : stream)
    if (auto p = d.feed(b))
      packets.push_back(*p);
  return packets;
}

class Modem : public ::testing::Test {
 protected:
  // The modem works on the fixture's panel, which is declared first and so outlives it. The port
  // is opened here, and a test can type commands at once.
  Modem() : modem(panel, {}) { modem.lineOpened(); }
  // Feeds and lets time pass in 100 ms steps; returns everything the modem wrote.
  Bytes run(const std::string& in, std::uint64_t ms) {
    return run(Bytes(in.begin(), in.end()), ms);
  }
  // Output due at once is collected before time moves, so ms = 0 returns only the immediate
  // answer. Empty input is not fed at all, which makes run("", ms) a plain wait. A time that is
  // not a multiple of 100 is rounded up to the next step.
  Bytes run(const Bytes& in, std::uint64_t ms) {
    if (!in.empty())
      modem.feed(in);
    Bytes out = modem.takeOutput();
    for (std::uint64_t t = 0; t < ms; t += 100) {
      modem.advance(100);
      const Bytes more = modem.takeOutput();
      out.insert(out.end(), more.begin(), more.end());
    }
    return out;
  }
  // Echo is switched off first so later text comparisons see only what the modem says itself. The
  // assertion leaves just this helper, not the calling test, when the call does not come up.
  void dialIn() {
    run("ATQ0V1E0\r", 0);
    run("ATDT1234\r", 3000);
    ASSERT_EQ(modem.state(), ModemCore::State::Online);
  }
  PanelCore panel;
  ModemCore modem;
};

TEST_F(Modem, AnswersInitEchoesUntilE0AndConnectsOnDial) {
  EXPECT_EQ(text(run("AT\r", 0)), "AT\r\r\nOK\r\n");
  // The line that carries E0 is still echoed itself; the echo is gone from the next line on.
  EXPECT_EQ(text(run("ATQ0V1E0\r", 0)), "ATQ0V1E0\r\r\nOK\r\n");
  EXPECT_EQ(text(run("garbage\r", 0)), "");
  EXPECT_EQ(text(run("at&d2\r", 0)), "\r\nOK\r\n");  // &D is no dial
  // The connection takes about two seconds: nothing is written by 1900 ms and CONNECT has come by
  // 2100 ms.
  EXPECT_EQ(text(run("ATDT0,123\r", 1900)), "");
  EXPECT_EQ(text(run("", 200)), "\r\nCONNECT\r\n");
  EXPECT_EQ(modem.state(), ModemCore::State::Online);
}

TEST_F(Modem, NoCarrierOnDialWhenTold) {
  modem.noCarrierOnDial = true;
  run("ATE0\r", 0);
  EXPECT_EQ(text(run("ATDT1\r", 3000)), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(modem.state(), ModemCore::State::Command);
}

TEST_F(Modem, OnlinePacketsReachThePanelAndRepliesComeBackFramed) {
  dialIn();
  Bytes in = link::frameSerial(packet(link::pingRequest()));
  const Bytes login = link::frameSerial(testing::factoryLogin());
  in.insert(in.end(), login.begin(), login.end());
  const Bytes read = link::frameSerial(packet(*link::memoryReadRequest(0x0203, 32)));
  in.insert(in.end(), read.begin(), read.end());
  // The byte at the address read must come back once, at index 2 where reply data begins. If
  // framing lost or doubled it, this value or the packet's checksum would be wrong.
  panel.memory()[0x0203] = 0x10;  // a DLE inside the reply data
  const auto replies = serialPackets(run(in, 100));
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0][1], 0x90);
  EXPECT_EQ(replies[1][1], 'P');
  EXPECT_EQ(replies[2][1], 0x92);
  EXPECT_EQ(replies[2][2], 0x10);
  EXPECT_TRUE(link::packetValid(replies[2]));
}

TEST_F(Modem, CallBackHangsUpThenRingsAndConnectsToACallBackSession) {
  panel.setForcedLoginAnswer('C');
  dialIn();
  // The 'C' answer has to be delivered before the line drops, so both the packet and NO CARRIER
  // are expected within these 1.5 seconds.
  Bytes out = run(link::frameSerial(testing::factoryLogin()), 1500);
  const auto first = serialPackets(out);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][1], 'C');
  EXPECT_NE(text(out).find("NO CARRIER"), std::string::npos);
  EXPECT_EQ(modem.state(), ModemCore::State::Command);
  EXPECT_TRUE(modem.callBackPending());

  // The program closes and reopens its port meanwhile and re-initialises the modem.
  modem.lineClosed();
  run("", 3000);
  modem.lineOpened();
  // Neither the closed port nor this new initialisation may cancel the waiting call back.
  run("ATQ0V1E0\r", 0);
  out = run("", 15000);
  const std::string t = text(out);
  const auto ring = t.find("RING");
  const auto connect = t.find("CONNECT");
  ASSERT_NE(ring, std::string::npos);
  ASSERT_NE(connect, std::string::npos);
  EXPECT_LT(ring, connect);
  EXPECT_EQ(modem.state(), ModemCore::State::Online);
  EXPECT_FALSE(modem.callBackPending());

  // On the call-back call the same login is accepted.
  const auto second = serialPackets(run(link::frameSerial(testing::factoryLogin()), 100));
  // The forced 'C' answer is not reset in this test, so the 'P' shows that the panel treats a
  // call-back call differently.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0][1], 'P');
}

TEST_F(Modem, WhileTheCallBackRingsTheModemStillAnswersAtAndRingsAgain) {
  // A program that re-opens its port just as the panel calls back initialises the modem in
  // the middle of the ringing: the init string gets its "OK" and a later RING still comes
  // before the CONNECT, so a program that cleared its received text in between sees both.
  modem.ring();
  ASSERT_EQ(modem.state(), ModemCore::State::Ringing);
  EXPECT_NE(text(run("ATQ0V1E0\r", 0)).find("\r\nOK\r\n"), std::string::npos);
  // The run before this one took all output so far, so a RING found here was sent after the init
  // string.
  const std::string t = text(run("", 2500));
  const auto ring = t.find("RING");
  const auto connect = t.find("CONNECT");
  ASSERT_NE(ring, std::string::npos);
  ASSERT_NE(connect, std::string::npos);
  EXPECT_LT(ring, connect);
  EXPECT_EQ(modem.state(), ModemCore::State::Online);
}

TEST_F(Modem, NoCarrierAfterCountsRequests) {
  dialIn();
  // The second request is answered by the hang-up: of two pings in one feed, one gets a reply and
  // the other NO CARRIER.
  panel.faults().noCarrierAfter = 2;
  const Bytes ping = link::frameSerial(packet(link::pingRequest()));
  Bytes twice = ping;
  twice.insert(twice.end(), ping.begin(), ping.end());
  const Bytes out = run(twice, 100);
  EXPECT_EQ(serialPackets(out).size(), 1u);
  EXPECT_NE(text(out).find("NO CARRIER"), std::string::npos);
  EXPECT_EQ(modem.state(), ModemCore::State::Command);
}

TEST_F(Modem, ClosingThePortHangsUpAndNoCarrierFaultEndsTheCall) {
  dialIn();
  modem.lineClosed();
  EXPECT_EQ(modem.state(), ModemCore::State::Command);
  modem.lineOpened();
  dialIn();
  panel.faults().noCarrierNext = true;
  const Bytes out = run(link::frameSerial(packet(link::pingRequest())), 100);
  // The exact text shows that the dropped request got no framed reply as well.
  EXPECT_EQ(text(out), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(modem.state(), ModemCore::State::Command);
}

TEST_F(Modem, StrayFramesComeOnlyWhileACallIsUp) {
  panel.faults().strayMs = 300;
  EXPECT_EQ(text(run("ATE0\r", 5000)), "ATE0\r\r\nOK\r\n");  // no frame in command mode
  dialIn();
  const auto during = serialPackets(run("", 5000));
  // About 16 frames are expected in 5000 ms at one per 300 ms; the low bound leaves room for
  // random gaps.
  EXPECT_GT(during.size(), 5u);
  for (const auto& p : during)
    EXPECT_TRUE(link::packetValid(p));
  modem.hangUp();
  EXPECT_EQ(text(run("", 5000)), "\r\nNO CARRIER\r\n");
}

TEST_F(Modem, RepliesHeldBackDieWithTheCall) {
  dialIn();
  panel.faults().lateRate = 1;
  panel.faults().lateMs = 3000;
  EXPECT_TRUE(run(link::frameSerial(packet(link::pingRequest())), 1000).empty());
  modem.hangUp();
  // A late reply comes after at most 6000 ms, so 8000 ms would show it if hanging up had left it
  // in the queue.
  EXPECT_EQ(text(run("", 8000)), "\r\nNO CARRIER\r\n");
}

TEST(Pacer, ReleasesThirtyBytesASecondOnTheSimulatedClock) {
  Pacer p(30);
  p.push(0, Bytes(100, 0x55));
  std::vector<std::size_t> perSecond;
  for (std::uint64_t t = 1000; t <= 4000; t += 1000)
    perSecond.push_back(p.take(t).size());
  // Each take returns only what was released since the one before. 100 bytes at 30 a second
  // therefore come as 30, 30, 30 and a last 10.
  EXPECT_EQ(perSecond, (std::vector<std::size_t>{30, 30, 30, 10}));
  // Bytes handed over later wait behind nothing once the line is idle.
  p.push(10'000, Bytes(3, 1));
  // Idle time earns no credit: the bytes are not out at the moment they are pushed, and three of
  // them need 3 / 30 s = 100 ms. A rate of 0, below, means no pacing.
  EXPECT_TRUE(p.take(10'000).empty());
  EXPECT_EQ(p.take(10'100).size(), 3u);
  Pacer unpaced(0);
  unpaced.push(5, Bytes(1000, 1));
  EXPECT_EQ(unpaced.take(5).size(), 1000u);
}

TEST_F(Modem, PacedLineDelaysTheReplyByItsLength) {
  modem.setRate(30);
  run("ATE0\r", 1000);
  run("ATDT1\r", 3000);
  ASSERT_EQ(modem.state(), ModemCore::State::Online);
  // 7 bytes of request in, 7 bytes of reply out: about 470 ms at 30 bytes/s.
  const Bytes framed = link::frameSerial(packet(link::pingRequest()));
  modem.feed(framed);
  Bytes out;
  for (int step = 0; step < 4; ++step) {
    modem.advance(100);
    const Bytes more = modem.takeOutput();
    out.insert(out.end(), more.begin(), more.end());
  }
  // After 400 ms the line has carried 12 bytes: 7 of the request and 5 of the reply, which is
  // output but no whole packet. At 500 ms the remaining 2 have arrived.
  EXPECT_TRUE(serialPackets(out).empty());
  EXPECT_FALSE(out.empty());  // the reply is on its way, byte by byte
  modem.advance(100);
  const Bytes rest = modem.takeOutput();
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(serialPackets(out).size(), 1u);
}

// One poll cycle as the program sends it: output query, troubles, status.
std::vector<Bytes> pollCycle() {
  // The requests are left without checksum and framing, because each route adds its own.
  return {link::outputRequest(0x10), link::troubleRequest(), link::statusRequest()};
}

TEST(CoreSoak, AnHourOfPollingOnEveryRouteLeavesNothingQueued) {
  PanelCore direct;
  PanelCore viaReceiver;
  PanelCore viaModem;
  for (PanelCore* p : {&direct, &viaReceiver, &viaModem}) {
    p->addZoneScript(3, 4000, 9000);
    p->addTroubleScript(0, 60'000, 240'000);
  }
  ReceiverCore receiver;
  receiver.addAccount({"1B2C", 'G', true, false, &viaReceiver});
  FrameStream tcp(direct);
  ReceiverSession relay(receiver);
  ModemCore modem(viaModem, {});
  modem.lineOpened();
  modem.feed(std::string("ATQ0V1E0\rATDT1\r"));
  // The modem must be online before the login is fed below, or the login bytes would be read as
  // command text. The relay likewise has to attach before its login.
  modem.advance(3000);
  relay.feed(link::withCheckByte(*link::accountRequest(0xE4, 'G', "1B2C")));
  tcp.feed(*link::buildDataFrame(testing::factoryLogin()));
  relay.feed(*link::buildDataFrame(testing::factoryLogin()));
  modem.feed(link::frameSerial(testing::factoryLogin()));

  std::size_t replies = 0;
  constexpr std::uint64_t kCycleMs = 2100;
  // 3,600,000 / 2100 is a little over 1714, so the loop runs 1715 times. Three routes with three
  // requests each give 15,435 replies, and the three logins make 15,438.
  for (std::uint64_t t = 0; t < 3600 * 1000; t += kCycleMs) {
    for (const auto& r : pollCycle()) {
      tcp.feed(dataFrame(r));
      relay.feed(dataFrame(r));
      modem.feed(link::frameSerial(packet(r)));
    }
    for (PanelCore* p : {&direct, &viaReceiver, &viaModem})
      p->advance(kCycleMs);
    tcp.advance(kCycleMs);
    relay.advance(kCycleMs);
    modem.advance(kCycleMs);
    // The first take also holds the attach answer and the modem's texts. The parsers skip both, so
    // they do not disturb the count.
    replies += packetsIn(concat(tcp.takeOutput())).size();
    replies += packetsIn(concat(relay.takeOutput())).size();
    replies += serialPackets(modem.takeOutput()).size();
  }
  EXPECT_EQ(replies, 3u * 3u * 1715u + 3u);  // every request of every cycle, and the logins
  // Output is drained in every cycle, so anything still queued here would be a backlog that grows
  // with running time.
  EXPECT_TRUE(tcp.pending().empty());
  EXPECT_FALSE(relay.hasPendingOutput());
  EXPECT_TRUE(modem.idle());
  EXPECT_EQ(direct.stats().ignored, 0u);
}

TEST(CoreRobustness, RandomBytesIntoEveryStreamNeverCrash) {
  // A fixed seed repeats the same bytes in every run, so a failure can be reproduced.
  std::mt19937 rng(4242);
  PanelCore panel;
  ReceiverCore receiver;
  receiver.addAccount({"1234", 'E', true, false, &panel});
  FrameStream direct(panel);
  ReceiverSession relay(receiver);
  ModemCore modem(panel, {});
  modem.lineOpened();
  modem.feed(std::string("ATDT1\r"));
  modem.advance(3000);
  relay.feed(link::withCheckByte(*link::accountRequest(0xE4, 'E', "1234")));
  std::size_t out = 0;
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 0 to 63, so empty chunks are fed as well.
    Bytes chunk(rng() % 64);
    // About a quarter of the bytes are forced to 0x02 or 0x03. As 0x02 opens a relay frame, the
    // parsers get beyond waiting for a start far more often than with even noise.
    for (auto& b : chunk)
      b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x02 + rng() % 2 : rng());
    direct.feed(chunk);
    relay.feed(chunk);
    modem.feed(chunk);
    direct.advance(10);
    relay.advance(10);
    modem.advance(10);
    out += direct.takeOutput().size() + relay.takeOutput().size() + modem.takeOutput().size();
  }
  // No reply is checked: reaching this line is the whole result.
  SUCCEED() << out << " writes";
}

}  // namespace
}  // namespace zelvox::sim
