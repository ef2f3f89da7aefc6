// Every answer is tied to the request it answers: duplicated, late and stray packets never
// end up in the image, and a transfer either stores the panel's memory or fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine_rig.h"
#include "link/engine/link_texts.h"
#include "link/engine/planned_transfers.h"
#include "link/panel_commands.h"

namespace zelvox::test {
namespace {

using link::Bytes;

// What a misbehaving panel does around the answer to one block read. `index` counts the
// block reads so far, from 0.
struct Misbehaviour {
  const char* name;
  // Returns false when the normal answer is to be held back (sent by the hook itself).
  std::function<bool(ScriptedPanel&, const Bytes& reply, int index, std::int64_t timeoutMs)> hook;
};

Bytes strayPing() {
  return packet(0x90);
}

const Misbehaviour kMisbehaviours[] = {
    {"every third answer twice",
     [](ScriptedPanel& p, const Bytes& reply, int index, std::int64_t) {
       if (index % 3 == 1) {
         p.send(reply, p.replyDelayMs + 1);
       }
       return true;
     }},
    {"a duplicate that comes after the next request",
     [](ScriptedPanel& p, const Bytes& reply, int index, std::int64_t) {
       if (index == 2) {
         p.send(reply, p.replyDelayMs + 45);
       }
       return true;
     }},
    {"an answer later than the time-out",
     [](ScriptedPanel& p, const Bytes& reply, int index, std::int64_t timeoutMs) {
       if (index == 3) {
         p.send(reply, timeoutMs + 300);
         return false;
       }
       return true;
     }},
    {"a stray packet before the answer, slow answers",
     [](ScriptedPanel& p, const Bytes&, int index, std::int64_t) {
       p.replyDelayMs = 300;
       if (index == 2) {
         p.send(strayPing(), 100);
       }
       return true;
     }},
    {"a block's answer sent again, unasked, between requests",
     [](ScriptedPanel& p, const Bytes& reply, int index, std::int64_t) {
       if (index == 1) {
         p.send(reply, p.replyDelayMs + 5);
       }
       return true;
     }},
    {"a flood of stray packets after one answer",
     [](ScriptedPanel& p, const Bytes&, int index, std::int64_t) {
       if (index == 1) {
         for (int k = 1; k <= 40; ++k) {
           p.send(strayPing(), p.replyDelayMs + 20 * k);
         }
       }
       return true;
     }},
};

TEST(ReplyMatching, ABlockReadStoresOnlyAnswersToItsOwnRequests) {
  for (const bool modem : {false, true}) {
    for (const auto& m : kMisbehaviours) {
      SCOPED_TRACE(testing::Message() << (modem ? "modem: " : "tcp: ") << m.name);
      TransferRig t(modem);
      const std::int64_t timeoutMs = t.rig.e().counters().ReplyTimeoutTicks * 100;
      int index = 0;
      t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
        auto reply = t.memory.answer(r);
        if (!reply || r[1] != link::command::MemoryRead) {
          return reply;
        }
        if (!m.hook(*t.panel, *reply, index++, timeoutMs)) {
          return std::nullopt;
        }
        return reply;
      };
      t.rig.serial.bytesPerSecond = modem ? 30 : 0;
      ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, 1024));
      for (std::size_t a = 2048; a < 3072; ++a) {
        ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
      }
      EXPECT_TRUE(t.rig.window.notices.empty());
      EXPECT_GT(t.rig.e().discardedReplies(), 0);
    }
  }
}

TEST(ReplyMatching, PingAnswersNobodyAskedForHoldUpNoRequest) {
  // A line that keeps sending ping answers unasked: they cannot answer a block read or a
  // status query, so they neither call for a quiet line (which such a line never gives) nor
  // keep the link from sending while they come (more than 50 reads without a send close the
  // socket).
  struct Case {
    const char* name;
    bool modem;
    int count;           // ping answers sent unasked
    std::int64_t gapMs;  // 0: all at once, behind one answer (the panel's output holds them)
    // They follow the answer of the ping that proves the first pass (the first of them looks
    // like its copy), not a block's answer.
    bool behindPing = false;
    // The line has repeated an answer (the first block's, right behind it): every request then
    // waits a moment for the last answer's copy, and packets nothing asked do not prolong it.
    bool repeatedOnce = false;
  };
  const Case cases[] = {
      {"modem: one every 1.5 s", true, 300, 1'500},
      {"tcp: one every 50 ms", false, 60, 50},
      // On the modem line the next answer comes behind the whole flood, 20 s later: the
      // wait for it goes on while packets come, and no keep-alive takes its place.
      {"modem: a flood of 80 behind one answer", true, 80, 0},
      {"tcp: a flood of 80, 20 ms apart", false, 80, 20},
      {"tcp: a flood of 80 behind a ping's answer", false, 80, 20, true},
      {"tcp: a flood of 300 behind a ping's answer, on a line that repeated an answer", false, 300,
       20, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(c.modem);
    t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    int index = 0;
    int pings = 0;
    int reads = 0;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      auto reply = t.memory.answer(r);
      if (reply && c.repeatedOnce && r[1] == link::command::MemoryRead && reads++ == 0) {
        t.panel->send(*reply, t.panel->replyDelayMs);  // in the same write as the answer
      }
      const bool now = c.behindPing ? r[1] == link::command::Ping && pings++ == 0
                                    : r[1] == link::command::MemoryRead && index++ == 1;
      if (reply && now) {
        // Each at its moment: on the modem line it then queues behind what is being sent.
        for (int k = 1; k <= c.count; ++k) {
          if (c.gapMs == 0) {
            t.panel->send(strayPing(), t.panel->replyDelayMs);
          } else {
            t.rig.pump.after(t.panel->replyDelayMs + c.gapMs * k,
                             [&t] { t.panel->send(strayPing(), 0); });
          }
        }
      }
      return reply;
    };
    ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, 1024));
    ASSERT_TRUE(t.rig.transfers->ReadBlock(4096, 699));
    for (std::size_t a = 2048; a < 4096 + 699; a = a == 3071 ? 4096 : a + 1) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    // A query of the poll's kind, while they may still come.
    EXPECT_TRUE(t.rig.e().Exchange(*link::memoryReadRequest(0, 16)).has_value());
    EXPECT_TRUE(t.rig.e().linkUp());
    EXPECT_TRUE(t.rig.window.notices.empty());
    EXPECT_GT(t.rig.e().unrelatedPackets(), 0);
    EXPECT_EQ(t.rig.e().lineEvents(), 0);
  }
}

TEST(ReplyMatching, OnALineThatSendsPingAnswersUnaskedAPingDoesNotProveAPassKeptStep) {
  // From the second block on every answer comes one request late, so the pass takes each
  // block's bytes for the next one's; the last answer is still queued when the pass is
  // proven (or a block is asked with a count that names it: the second block's answer, a copy
  // of the first's, is doubted on such a line). The line has sent a ping answer unasked during
  // the pass, and sends one more right before the queued answer: a ping cannot tell that one
  // from its own answer.
  TransferRig t(false);
  int index = 0;
  std::optional<Bytes> previous;
  std::optional<Bytes> queued;
  bool shifting = true;
  t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
    auto reply = t.memory.answer(r);
    if (!reply || !shifting) {
      return reply;
    }
    if (r[1] == link::command::MemoryRead && r[4] == 189) {
      if (index++ == 0) {
        previous = reply;
        t.panel->send(strayPing(), t.panel->replyDelayMs + 5);
        return reply;
      }
      const Bytes late = queued.value_or(*previous);
      queued = reply;
      return late;
    }
    if (queued) {
      // The request that is to prove the pass.
      shifting = false;
      t.panel->send(strayPing(), 1);
      t.panel->send(*queued, 2);
      queued.reset();
    }
    return reply;
  };
  const std::uint16_t length = 4 * 189;  // whole blocks: each late answer has the right length
  const bool ok = t.rig.transfers->ReadBlock(2048, length);
  ASSERT_FALSE(shifting);
  for (std::size_t a = 2048; ok && a < 2048u + length; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
  EXPECT_TRUE(ok);
}

TEST(ReplyMatching, AnAnswerLaterThanAnyWaitIsNotStoredForTheBlockAskedWhenItComes) {
  // The panel holds the answer to one block read back past the quiet line and the block's
  // confirmed second read, and sends it while the next block is asked, whose own answer is
  // lost. Answers carry no address: the held one looks like the next block's answer.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    std::vector<std::uint16_t> asked;  // block addresses in the order first asked
    std::optional<Bytes> held;
    std::uint16_t heldAddress = 0;
    bool sentLate = false;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      auto reply = t.memory.answer(r);
      if (!reply || r[1] != link::command::MemoryRead) {
        return reply;
      }
      const auto address = link::requestAddress(r);
      if (std::find(asked.begin(), asked.end(), address) == asked.end()) {
        asked.push_back(address);
      }
      if (!held && asked.size() == 4) {
        held = reply;
        heldAddress = address;
        return std::nullopt;
      }
      if (held && !sentLate && address != heldAddress) {
        sentLate = true;
        t.panel->send(*held, t.panel->replyDelayMs);
        return std::nullopt;
      }
      return reply;
    };
    const bool ok = t.rig.transfers->ReadBlock(2048, 1024);
    ASSERT_TRUE(sentLate);
    EXPECT_TRUE(ok);  // the link recovers from it
    for (std::size_t a = 2048; ok && a < 3072; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, ALateAnswerOfABlockThatNeverCameIsNotStoredForTheNextTransfer) {
  // Every answer of one block comes damaged and its transfer fails; the good answer to its
  // last request comes when the next transfer asks its second block (the first one confirms
  // the line is clean again), whose own answer is lost.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    bool failing = true;
    std::optional<Bytes> held;
    bool sentLate = false;
    std::vector<std::uint16_t> asked;  // block addresses of the second transfer, first asked
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      auto reply = t.memory.answer(r);
      if (!reply || r[1] != link::command::MemoryRead) {
        return reply;
      }
      if (failing) {
        held = reply;
        reply->back() ^= 0xFF;
        return reply;
      }
      const auto address = link::requestAddress(r);
      if (std::find(asked.begin(), asked.end(), address) == asked.end()) {
        asked.push_back(address);
      }
      if (asked.size() == 2 && !sentLate) {
        sentLate = true;
        t.panel->send(*held, t.panel->replyDelayMs);
        return std::nullopt;
      }
      return reply;
    };
    EXPECT_FALSE(t.rig.transfers->ReadBlock(2048, 256));
    failing = false;
    const bool ok = t.rig.transfers->ReadBlock(4096, 512);
    ASSERT_TRUE(sentLate);
    EXPECT_TRUE(ok);
    for (std::size_t a = 4096; ok && a < 4608; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, ACleanLineCostsNoExtraRead) {
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    const std::int64_t started = t.rig.pump.nowMs();
    ASSERT_TRUE(t.rig.transfers->ReadBlock(0, 699));
    EXPECT_EQ(t.memory.reads.size(), modem ? 22u : 4u);
    EXPECT_EQ(t.rig.e().discardedReplies(), 0);
    EXPECT_EQ(t.rig.e().lineEvents(), 0);
    // Not even the login's answer, a letter where a code would be: on the modem a pass after
    // a stray packet waits to see what follows its last answer.
    EXPECT_EQ(t.rig.e().strayPackets(), 0);
    EXPECT_FALSE(t.rig.e().duplicatingLine());
    // No quiet-line wait: every request follows the answer before it at once.
    const auto expected =
        static_cast<std::int64_t>(t.memory.reads.size() + 1) * (t.panel->replyDelayMs + 10) +
        (modem ? 60'000 : 0);
    EXPECT_LT(t.rig.pump.nowMs() - started, expected);
  }
}

TEST(ReplyMatching, APacketThatBeganBeforeTheRequestWentOutIsNotItsAnswer) {
  // On a 300-baud line an answer repeated back to back is still arriving when the next
  // request goes out; it must not be taken for that request's answer.
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  int index = 0;
  t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
    auto reply = t.memory.answer(r);
    if (reply && r[1] == link::command::MemoryRead && index++ == 1) {
      t.panel->send(*reply, t.panel->replyDelayMs);  // queued right behind the first copy
    }
    return reply;
  };
  ASSERT_TRUE(t.rig.transfers->ReadBlock(0, 128));
  for (std::size_t a = 0; a < 128; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
  EXPECT_EQ(t.rig.e().discardedReplies(), 1);
}

TEST(ReplyMatching, TheSerialLineIsPacedAtTheRateTheModemReportsForEachCall) {
  // A USB modem or a pseudo-terminal takes a request at once; only the rate the modem reports
  // tells when the request is through on its line, and so which packet may be its answer.
  // A call from the panel too: it is taken once "RING" and "CONNECT" have come, before the rate.
  struct Case {
    const char* connectLine;
    int rate;
    bool incoming;
  };
  const Case cases[] = {
      {"\r\nCONNECT 300\r\n", 300, false},
      {"\r\nCONNECT 1200\r\n", 1200, false},
      {"\r\nCONNECT\r\n", 0, false},  // no rate: the port's own queue is all there is
      {"\r\nRING\r\n\r\nCONNECT 1200\r\n", 1200, true},
      {"\r\nRING\r\n\r\nCONNECT 300/REL\r\n", 300, true},
      {"\r\nRING\r\n\r\nCONNECT\r\n", 0, true},
  };
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  ScriptedPanel panel(rig.pump, rig.serial, true);
  panel.answer = [](const Bytes& r) { return basicAnswer(r); };
  rig.start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connectLine);
    if (c.incoming) {
      panel.call(c.connectLine);
      ASSERT_TRUE(rig.pump.runUntil([&] { return rig.e().session().Connected; }, 30'000));
    } else {
      panel.connectLine = c.connectLine;
      rig.connect(viaPhone());
    }
    ASSERT_TRUE(rig.e().session().Connected);
    EXPECT_EQ(rig.serial.lineRate, c.rate);
    rig.e().triggerCallPanel();  // disconnect
    rig.pump.runFor(5'000);
    ASSERT_FALSE(rig.e().session().Connected);
  }
}

TEST(ReplyMatching, AWriteAcknowledgedByAStaleAnswerIsWrittenAgain) {
  // The acknowledgement of the first block comes twice, the second copy just after the next
  // block went out; that next block never reaches the panel and is not acknowledged.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    for (std::size_t a = 2048; a < 2449; ++a) {
      t.rig.image[a] = static_cast<std::uint8_t>(a * 3);
    }
    int index = 0;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      if (r[1] != link::command::MemoryWrite) {
        return t.memory.answer(r);
      }
      const int i = index++;
      if (i == 1) {
        return std::nullopt;  // lost on the way
      }
      auto reply = t.memory.answer(r);
      if (i == 0) {
        t.panel->send(*reply, t.panel->replyDelayMs + 5);
      }
      return reply;
    };
    ASSERT_TRUE(t.rig.transfers->WriteBlock(2048, 400));
    for (std::size_t a = 2048; a < 2448; ++a) {
      ASSERT_EQ(t.memory.memory[a], t.rig.image[a]) << a;
    }
  }
}

// Sends `reply` and, `lagMs` after it is through, a second packet (the reply itself unless
// `second` is given), as a panel on a line that repeats its answers does.
void sendTwice(TransferRig& t, const Bytes& reply, std::int64_t lagMs,
               const std::optional<Bytes>& second = std::nullopt) {
  t.panel->send(reply, t.panel->replyDelayMs);
  // On the paced modem line a send queues behind the one before; on TCP it counts from now.
  t.panel->send(second.value_or(reply), t.modemRoute ? lagMs : t.panel->replyDelayMs + lagMs);
}

// How long ReadBlock(0, 699) takes on the simulated clock, and the line events it met.
struct ReadCost {
  std::int64_t ms = 0;
  std::int64_t lineEvents = 0;
  std::int64_t strayPackets = 0;
};
ReadCost readAll(TransferRig& t) {
  const ReadCost before{t.rig.pump.nowMs(), t.rig.e().lineEvents(), t.rig.e().strayPackets()};
  EXPECT_TRUE(t.rig.transfers->ReadBlock(0, 699));
  for (std::size_t a = 0; a < 699; ++a) {
    EXPECT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
  return {t.rig.pump.nowMs() - before.ms, t.rig.e().lineEvents() - before.lineEvents,
          t.rig.e().strayPackets() - before.strayPackets};
}

TEST(ReplyMatching, ALineThatRepeatsEveryAnswerPromptlyCostsNoQuietWaitAndNoSecondRead) {
  struct Case {
    const char* name;
    bool modem;
    std::int64_t lagMs;  // the copy behind its answer
    // A copy that lags on TCP comes after the next request went out: until the line is known
    // to repeat answers it is ambiguous, and the first range pays a recovery.
    bool warmUp;
  };
  const Case cases[] = {
      {"tcp: the copy right behind", false, 0, false},
      {"tcp: the copy 20 ms behind, once the line is known", false, 20, true},
      {"modem: the copy right behind", true, 0, false},
      {"modem: the copy 60 ms behind", true, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig clean(c.modem);
    clean.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    const std::int64_t cleanMs = readAll(clean).ms;
    TransferRig t(c.modem);
    t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    std::int64_t copiesMs = 0;  // the copies' own time on the line
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      if (const auto reply = t.memory.answer(r)) {
        sendTwice(t, *reply, c.lagMs);
        copiesMs +=
            c.lagMs +
            (c.modem ? static_cast<std::int64_t>(link::frameSerial(*reply).size() * 1000 / 30 + 1)
                     : 0);
      }
      return std::nullopt;
    };
    if (c.warmUp) {
      readAll(t);
      t.memory.reads.clear();
      t.rig.pump.runFor(1'000);
      copiesMs = 0;
    }
    const ReadCost cost = readAll(t);
    // No part of a block asked twice (after the warm-up's recovery a TCP block is asked in
    // halves that name it), the copies known for what they are, no request held back for a
    // quiet line: the price is the copies' line time and a short settle at most.
    std::set<std::uint16_t> addresses;
    for (const auto& read : t.memory.reads) {
      EXPECT_TRUE(addresses.insert(read.first).second) << read.first;
    }
    EXPECT_LE(t.memory.reads.size(), c.modem ? 22u : 7u);
    EXPECT_TRUE(t.rig.e().duplicatingLine());
    EXPECT_GE(t.rig.e().promptCopies(), static_cast<std::int64_t>(t.memory.reads.size()) - 1);
    EXPECT_EQ(cost.lineEvents, 0);
    EXPECT_EQ(cost.strayPackets, 0);
    EXPECT_LE(cost.ms, cleanMs + copiesMs + static_cast<std::int64_t>(t.memory.reads.size()) * 150);
  }
}

TEST(ReplyMatching, ALineThatRepeatsEveryAnswerCostsNoRecoveryRangeAfterRange) {
  // Each range over TCP ends with a ping that proves it in step; the ping's answer comes twice
  // like every other. Its copy is a copy, not a packet nobody asked for: otherwise the next
  // ping's answer, the same bytes, passes for that copy late and every range is read twice.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      if (const auto reply = t.memory.answer(r)) {
        sendTwice(t, *reply, 0);
      }
      return std::nullopt;
    };
    for (int range = 0; range < 3; ++range) {
      SCOPED_TRACE(range);
      t.memory.reads.clear();
      const ReadCost cost = readAll(t);
      EXPECT_EQ(t.memory.reads.size(), modem ? 22u : 4u);
      EXPECT_EQ(cost.lineEvents, 0);
      EXPECT_EQ(cost.strayPackets, 0);
    }
  }
}

TEST(ReplyMatching, AnOlderAnswerRightBeforeTheLastBlocksOwnIsNotStoredForIt) {
  // Blocks read one per pass (as a resumable download reads them) on a modem line that has
  // repeated an answer: a late copy of an older block's answer comes right before the answer
  // to a block, whose own answer follows behind it. The pass ends with that block; the answer
  // behind shows the copy for what it was before the block is stored.
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  std::map<std::uint16_t, Bytes> answers;
  int index = 0;
  t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
    auto reply = t.memory.answer(r);
    if (!reply || r[1] != link::command::MemoryRead) {
      return reply;
    }
    const auto address = link::requestAddress(r);
    const int i = index++;
    if (i == 0) {
      sendTwice(t, *reply, 0);  // the line shows that it repeats answers
      return std::nullopt;
    }
    if (i == 6) {
      // Block 32's answer once more, later than any copy is watched for.
      t.panel->send(answers.at(32), t.panel->replyDelayMs);
    }
    answers[address] = *reply;
    return reply;
  };
  for (std::uint16_t a = 0; a < 256; a += 32) {
    if (!t.rig.transfers->ReadBlock(a, 32)) {
      continue;  // a failed block is no wrong one
    }
    for (std::size_t k = a; k < a + 32u; ++k) {
      ASSERT_EQ(t.rig.image[k], t.memory.memory[k]) << k;
    }
  }
  EXPECT_GT(index, 6);
}

TEST(ReplyMatching, ACopyStillComingInWhenARangeBeginsIsKnownForACopy) {
  // On a modem line that repeats every answer right behind it, a range begins some time after
  // the exchange before it (the transfer's own start), when that answer's copy is half-way in:
  // the copy is told from a stray by all its bytes, so the range costs no recovery.
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
    if (const auto reply = t.memory.answer(r)) {
      sendTwice(t, *reply, 0);
    }
    return std::nullopt;
  };
  for (const int midCopyMs : {0, 100}) {
    SCOPED_TRACE(midCopyMs);
    ASSERT_TRUE(t.rig.e().Exchange(link::pingRequest()).has_value());
    // The ping's answer takes 200 ms on the line: 100 ms in, half its copy has come.
    t.rig.pump.runFor(midCopyMs);
  }
  ASSERT_TRUE(t.rig.e().duplicatingLine());
  t.memory.reads.clear();
  const ReadCost cost = readAll(t);
  EXPECT_EQ(t.memory.reads.size(), 22u);
  EXPECT_EQ(cost.lineEvents, 0);
  EXPECT_EQ(cost.strayPackets, 0);
}

TEST(ReplyMatching, OnlyTheSameBytesRightBehindTheAnswerPassForItsCopy) {
  // Second packets that look like a copy and are not one: each is a line event, and the
  // block read is still right.
  struct Case {
    const char* name;
    std::int64_t lagMs;
    bool otherBytes;  // the next block's answer instead of the same one
    bool damaged;     // the copy with a wrong checksum
  };
  const Case cases[] = {
      {"the same answer again, two seconds later", 2'000, false, false},
      {"another block's answer right behind", 0, true, false},
      {"a damaged copy right behind", 0, false, true},
  };
  for (const bool modem : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (modem ? "modem: " : "tcp: ") << c.name);
      TransferRig t(modem);
      t.rig.serial.bytesPerSecond = modem ? 30 : 0;
      t.panel->replyDelayMs = modem ? 30 : 700;  // the late one comes during the transfer
      int index = 0;
      t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
        auto reply = t.memory.answer(r);
        if (!reply || r[1] != link::command::MemoryRead || index++ != 1) {
          return reply;
        }
        Bytes second = *reply;
        if (c.otherBytes) {
          const auto address = static_cast<std::uint16_t>((r[2] << 8 | r[3]) + r[4]);
          second = packet(0x92, link::ByteView(t.memory.memory).subspan(address, r[4]));
        }
        if (c.damaged) {
          second.back() ^= 0x5A;
        }
        sendTwice(t, *reply, c.lagMs, second);
        return std::nullopt;
      };
      readAll(t);
      EXPECT_EQ(t.rig.e().promptCopies(), 0);
      EXPECT_GT(t.rig.e().lineEvents(), 0);
      EXPECT_FALSE(t.rig.e().duplicatingLine());
    }
  }
}

TEST(ReplyMatching, OnALineThatRepeatsAnswersACopyThatLagsIsNotAnAnswer) {
  // The first answers come twice; then one block's copy lags past a later request, whose
  // answer is lost: the lagging copy must not be stored as that block, however many answers
  // without a copy came between.
  struct Case {
    const char* name;
    bool modem;
    std::uint16_t length;
    int copied;   // answers before this one come with their copy right behind
    int lagging;  // this block's copy lags
    std::int64_t lagMs;
    int lost;  // this block's answer is lost
  };
  const Case cases[] = {
      {"tcp: behind the next answer", false, 699, 99, 1, 1'000, 2},
      {"modem: behind the next answer", true, 699, 99, 1, 1'000, 2},
      {"tcp: behind ten answers without a copy", false, 3088, 1, 1, 2'430, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(c.modem);
    t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    int index = 0;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      const auto reply = t.memory.answer(r);
      const int i = r[1] == link::command::MemoryRead ? index++ : -1;
      if (!reply || i == c.lost) {
        return std::nullopt;
      }
      if (i == c.lagging || i < c.copied) {
        sendTwice(t, *reply, i == c.lagging ? c.lagMs : 0);
        return std::nullopt;
      }
      return reply;
    };
    ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, c.length));
    for (std::size_t a = 2048; a < 2048u + c.length; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    EXPECT_GT(t.rig.e().lineEvents(), 0);
  }
}

TEST(ReplyMatching, ALineThatNeverFallsSilentIsReadBlockByBlockWithCountsThatNameTheBlock) {
  // Every 2 s on average (0-4 s) the panel sends again one of its last four block answers,
  // unasked, on the modem line: such copies (a code asked now, so line events) seldom leave it
  // silent for a quiet line's time, and two reads from quiet lines for every block never end. Each
  // block read after one is made with a count no other block was asked for, whose answer only that
  // block's read can give. In a mostly blank memory the copies of other blocks have this block's
  // bytes as well, or other bytes of its length.
  struct Case {
    const char* name;
    bool blank;  // every block but a few the same bytes
  };
  const Case cases[] = {{"distinct blocks", false}, {"mostly blank blocks", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    t.rig.serial.bytesPerSecond = 30;
    if (c.blank) {
      for (std::size_t a = 2048; a < 2048 + 640; ++a) {
        t.memory.memory[a] = (a / 32) % 7 == 3 ? static_cast<std::uint8_t>(a) : 0x20;
      }
    }
    std::deque<Bytes> recent;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      auto reply = t.memory.answer(r);
      if (reply && r[1] == link::command::MemoryRead) {
        recent.push_back(*reply);
        if (recent.size() > 4) {
          recent.pop_front();
        }
      }
      return reply;
    };
    std::uint32_t seed = 12345;
    const auto draw = [&seed](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    bool on = true;
    std::function<void()> stray = [&] {
      if (!on) {
        return;
      }
      if (!recent.empty()) {
        t.panel->send(recent[draw(static_cast<std::uint32_t>(recent.size()))], 0);
      }
      t.rig.pump.after(1 + draw(4'000), stray);
    };
    t.rig.pump.after(500, stray);
    const bool read = t.rig.transfers->ReadBlock(2048, 640);
    on = false;
    ASSERT_TRUE(read);
    for (std::size_t a = 2048; a < 2048 + 640; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    EXPECT_GT(t.rig.e().lineEvents(), 0);
  }
}

TEST(ReplyMatching, AfterAStrayOnlyTheBlocksTakenBeforeItAreReadAgain) {
  // The answer of block `after` is followed by the first block's answer once more, unasked: a
  // stray packet. A block taken on a single read for another request's answer has its own
  // answer behind it, which comes as a stray; blocks taken after the last stray cannot be such
  // a block, and are not read again.
  struct Case {
    const char* name;
    bool modem;
    int after;
    int readAgain;
  };
  const Case cases[] = {
      // On the modem line the stray began before the next request was through: discarded.
      {"modem: after the second block", true, 1, 2},
      {"modem: after the seventh block", true, 6, 7},
      // On TCP it answered the next request, and every later answer the one after its own: no
      // stray, only the proof of the pass saw it, so every block is read again.
      {"tcp: after the second block", false, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(c.modem);
    t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    const std::int32_t blockSize = c.modem ? 32 : 189;
    int index = 0;
    std::optional<Bytes> first;
    t.answerBlockReads([&](const Bytes&, std::uint16_t, Bytes reply) -> std::optional<Bytes> {
      if (!first) {
        first = reply;
      }
      if (index++ == c.after) {
        t.panel->send(reply, t.panel->replyDelayMs);
        t.panel->send(*first, t.panel->replyDelayMs + 5);
        return std::nullopt;
      }
      return reply;
    });
    ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, 10 * blockSize));
    for (std::size_t a = 2048; a < 2048u + 10 * blockSize; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    const auto& events = t.rig.trace.events;
    const auto again = std::find_if(events.begin(), events.end(), [](const std::string& e) {
      return e.starts_with("leitura repetida para conferir");
    });
    ASSERT_NE(again, events.end());
    EXPECT_EQ(std::stoi(again->substr(std::string("leitura repetida para conferir ").size())),
              c.readAgain);
  }
}

TEST(ReplyMatching, ABlockWhoseAnswerWasTakenForALaggingCopyStillOwesItsOwn) {
  // Every answer comes twice, the copy right behind, but one block's copy lags past the next
  // request, whose own answer is held back: the copy is taken for it and doubted, and the
  // block is read again and confirmed. The held answer comes when the next transfer asks its
  // block, whose own answer is lost: it must not be stored as that block. (TCP: on the paced
  // modem line such a copy begins before the next request is through, and is not taken.)
  TransferRig t(false);
  constexpr std::size_t kBlock = 189;
  std::vector<std::uint16_t> asked;  // block addresses in the order first asked
  std::optional<Bytes> held;
  bool sentLate = false;
  t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
    const auto reply = t.memory.answer(r);
    if (!reply || r[1] != link::command::MemoryRead) {
      return reply;
    }
    const auto address = link::requestAddress(r);
    const bool first = std::find(asked.begin(), asked.end(), address) == asked.end();
    if (first) {
      asked.push_back(address);
    }
    if (first && asked.size() == 3) {
      held = reply;
    } else if (first && asked.size() == 4) {
      sentLate = true;
      t.panel->send(*held, t.panel->replyDelayMs);
    } else {
      sendTwice(t, *reply, first && asked.size() == 2 ? 1'000 : 0);
    }
    return std::nullopt;
  };
  ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, 3 * kBlock));
  const bool ok = t.rig.transfers->ReadBlock(2048 + 3 * kBlock, kBlock);
  ASSERT_TRUE(sentLate);
  EXPECT_TRUE(ok);  // the link recovers from it
  for (std::size_t a = 2048; ok && a < 2048 + 4 * kBlock; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
}

TEST(ReplyMatching, OnALineThatRepeatsAnswersALaggingAcknowledgementIsNotTheNextWrite) {
  // Every acknowledgement comes twice; the second one's copy lags, and the write after it is
  // lost. Without the block's address in the acknowledgement (firmware before 0x16) the
  // lagging copy looks like that write's acknowledgement; it must not pass for one.
  for (const std::uint8_t firmware : {std::uint8_t{0x10}, std::uint8_t{0x16}}) {
    for (const bool modem : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (modem ? "modem" : "tcp") << ", firmware " << int{firmware});
      TransferRig t(modem);
      t.memory.firmware = firmware;
      t.rig.e().SetPanelIdentity(0x10, firmware);
      t.rig.serial.bytesPerSecond = modem ? 30 : 0;
      for (std::size_t a = 2048; a < 2449; ++a) {
        t.rig.image[a] = static_cast<std::uint8_t>(a * 5);
      }
      int index = 0;
      t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
        const int i = r[1] == link::command::MemoryWrite ? index++ : -1;
        if (i == 2) {
          return std::nullopt;  // lost on the way
        }
        if (const auto reply = t.memory.answer(r)) {
          sendTwice(t, *reply, i == 1 ? 700 : 0);
        }
        return std::nullopt;
      };
      ASSERT_TRUE(t.rig.transfers->WriteBlock(2048, 400));
      for (std::size_t a = 2048; a < 2448; ++a) {
        ASSERT_EQ(t.memory.memory[a], t.rig.image[a]) << a;
      }
    }
  }
}

TEST(ReplyMatching, ALateAnswerFromBeforeABlockWasWrittenIsNotAnotherBlocksAnswer) {
  // A block read times out and its answer is held back; the block is read again, then written
  // with new bytes and read back (at once, or after one more time-out, when the same read is
  // owed again). The held answer, with the block's old bytes, comes much later in the place of
  // the lost answer of another block of the same length. The block's known answer is its new
  // bytes, but its late answer carries the old ones.
  struct Case {
    const char* name;
    bool modem;
    bool readBackTimesOut;
  };
  const Case cases[] = {
      {"tcp", false, false},
      {"tcp, read back after a time-out", false, true},
      {"modem", true, false},
      {"modem, read back after a time-out", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(c.modem);
    t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
    constexpr std::uint16_t kBlock = 189;
    std::optional<Bytes> held;
    bool written = false;
    bool loseReadBack = c.readBackTimesOut;
    bool releasing = false;
    bool released = false;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      auto reply = t.memory.answer(r);
      written = written || r[1] == link::command::MemoryWrite;
      if (!reply || r[1] != link::command::MemoryRead) {
        return reply;
      }
      if (!held) {
        held = reply;
        return std::nullopt;
      }
      if (written && loseReadBack) {
        loseReadBack = false;
        return std::nullopt;
      }
      if (releasing && !released) {
        released = true;
        t.panel->send(*held, t.panel->replyDelayMs);
        return std::nullopt;
      }
      return reply;
    };
    ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, kBlock));
    for (std::size_t a = 2048; a < 2048u + kBlock; ++a) {
      t.rig.image[a] = static_cast<std::uint8_t>(~t.rig.image[a]);
    }
    ASSERT_TRUE(t.rig.transfers->WriteBlock(2048, kBlock));
    ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, kBlock));
    ASSERT_FALSE(loseReadBack);
    // A block in between: the line is clean again, and the next read a plain one.
    ASSERT_TRUE(t.rig.transfers->ReadBlock(3072, kBlock));
    releasing = true;
    const bool ok = t.rig.transfers->ReadBlock(4096, kBlock);
    ASSERT_TRUE(released);
    EXPECT_TRUE(ok);
    for (std::size_t a = 4096; ok && a < 4096u + kBlock; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, DiscardedPacketsAddNothingToTheProgress) {
  // The status bar's progress counts the answers taken: a line that repeats every answer, or
  // sends ping answers nobody asked for between them, shows the progress of a clean line.
  struct Case {
    const char* name;
    bool modem;
    bool copies;  // every answer twice, the copy right behind; else a ping answer after each
  };
  const Case cases[] = {
      {"tcp: copies", false, true},
      {"tcp: ping answers nobody asked", false, false},
      {"modem: copies", true, true},
      {"modem: ping answers nobody asked", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t clean = 0;
    for (const bool noisy : {false, true}) {
      TransferRig t(c.modem);
      t.rig.serial.bytesPerSecond = c.modem ? 30 : 0;
      t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
        auto reply = t.memory.answer(r);
        if (!noisy || !reply || r[1] != link::command::MemoryRead) {
          return reply;
        }
        if (c.copies) {
          sendTwice(t, *reply, 0);
          return std::nullopt;
        }
        t.panel->send(*reply, t.panel->replyDelayMs);
        t.panel->send(strayPing(), t.panel->replyDelayMs + 5);
        return std::nullopt;
      };
      ASSERT_TRUE(t.rig.transfers->ReadBlock(2048, 699));
      ASSERT_EQ(t.rig.e().lineEvents(), 0);  // each block read once in either case
      if (!noisy) {
        clean = t.rig.e().link().ProgressBytes;
        EXPECT_GT(clean, 699);
      } else {
        EXPECT_GT(t.rig.e().discardedReplies(), 0);
        EXPECT_EQ(t.rig.e().link().ProgressBytes, clean);
      }
    }
  }
}

TEST(ReplyMatching, TwoReadsThatEachTookACopyOfAnotherBlocksAnswerDoNotConfirmIt) {
  // The line replays recent answers (a modem's buffer, a receiver's queue): the first two reads
  // of the range's second block each get a copy of the first block's answer, of the same
  // length, right before their own answer, which is discarded. In each read the answer is one
  // of the two packets; two reads that took the same copy first do not tell which one, and the
  // block must not be stored with the other block's bytes.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    constexpr std::uint16_t kBlock = 189;
    std::optional<Bytes> firstAnswer;
    int copied = 0;
    t.answerBlockReads(
        [&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
          if (address == 2048) {
            firstAnswer = reply;
          } else if (firstAnswer && copied < 2) {
            ++copied;
            t.panel->send(*firstAnswer, 1);
          }
          return reply;
        });
    const bool ok = t.rig.transfers->ReadBlock(2048, 2 * kBlock);
    ASSERT_EQ(copied, 2);
    EXPECT_TRUE(ok);  // the link recovers from it
    for (std::size_t a = 2048; ok && a < 2048u + 2 * kBlock; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, APassShiftedByACopyIsReadAgainWhenItEndsInAnAnswerOfAnotherLength) {
  // TCP. The first block's answer is followed by a damaged packet (a stray: that block is
  // confirmed, the pass goes on). The third block's answer comes twice, the copy a moment
  // behind, after the next request went out: the copy is taken for the fourth block, whose
  // own answer is taken for the last, shorter block, which asked for fewer bytes. That answer
  // answers another read; every block taken since the copy must be read again, not stored one
  // behind, although the pass's last stray came before them.
  TransferRig t(false);
  constexpr std::uint16_t kBlock = 189;
  constexpr std::uint16_t kLength = 4 * kBlock + 50;
  std::map<std::uint16_t, int> asked;
  t.answerBlockReads([&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
    const int n = asked[address]++;
    if (address == 2048 && n == 0) {
      Bytes damaged = reply;
      damaged.back() ^= 0xFF;
      t.panel->send(damaged, t.panel->replyDelayMs + 5);
    } else if (address == 2048 + 2 * kBlock && n == 0) {
      t.panel->send(reply, t.panel->replyDelayMs + 5);
    }
    return reply;
  });
  const bool ok = t.rig.transfers->ReadBlock(2048, kLength);
  ASSERT_GT(asked[2048 + 2 * kBlock], 0);
  EXPECT_TRUE(ok);  // the link recovers from it
  for (std::size_t a = 2048; ok && a < 2048u + kLength; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
}

}  // namespace

TEST(ReplyMatching, TwoLateAnswersOfABlockAskedTwiceDoNotConfirmAnotherBlock) {
  // A block is asked again and again and every answer is held back (a damaged one comes in its
  // place, so the line does not fall silent): its transfer fails. Two of
  // those answers come, much later, while the next transfer asks another block of the same
  // length, in the place of that block's first two answers, which are lost. A block read
  // several times may owe several answers, all with the same bytes: two of them agree with
  // each other and must not confirm the other block.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    constexpr std::uint16_t kBlock = 189;
    std::vector<Bytes> held;
    int released = 0;
    t.answerBlockReads(
        [&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
          if (address == 2048) {
            held.push_back(reply);
            reply.back() ^= 0xFF;
            return reply;
          }
          if (released < 2 && released < static_cast<int>(held.size())) {
            t.panel->send(held[static_cast<std::size_t>(released++)], t.panel->replyDelayMs);
            return std::nullopt;
          }
          return reply;
        });
    EXPECT_FALSE(t.rig.transfers->ReadBlock(2048, kBlock));
    ASSERT_GE(held.size(), 2u);
    const bool ok = t.rig.transfers->ReadBlock(4096, kBlock);
    ASSERT_EQ(released, 2);
    EXPECT_TRUE(ok);
    for (std::size_t a = 4096; ok && a < 4096u + kBlock; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, ACopyOfAnotherBlocksAnswerBeforeALateOwnAnswerIsNotStored) {
  // The line has repeated an answer once already. Then, block by block as a resumable download
  // reads, the third block's request is followed at once by a copy of the first block's
  // answer (same length, an older frame the line sends again); its own answer comes after the
  // time-out. Answers carry no address: the copy looks like the third block's answer.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    const std::uint16_t n = modem ? 32 : 189;
    std::optional<Bytes> first;
    int reads = 0;
    t.answerBlockReads([&](const Bytes&, std::uint16_t, Bytes reply) -> std::optional<Bytes> {
      ++reads;
      if (reads == 1) {
        first = reply;
        sendTwice(t, reply, 0);  // the line is seen to repeat an answer
        return std::nullopt;
      }
      if (reads == 3) {
        t.panel->send(*first, 1);
        t.panel->send(reply, 2'000 + 2'500);  // after the time-out
        return std::nullopt;
      }
      return reply;
    });
    bool ok = true;
    for (std::uint16_t a = 0; ok && a < 4 * n; a = static_cast<std::uint16_t>(a + n)) {
      ok = t.rig.transfers->ReadBlock(a, n);
    }
    EXPECT_TRUE(ok);  // recovered: the block is asked again with a count that names it
    for (std::size_t a = 0; ok && a < 4u * n; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
  }
}

TEST(ReplyMatching, ACopyOfAnotherBlocksAnswerTakenInADownloadReadBlockByBlockIsReadAgain) {
  // A clean line, then its first extra packet: right after a block's request a copy of the
  // first block's answer (same length), the block's own answer right behind it. A resumable
  // download reads block by block, so the block's pass has ended and the block is stored
  // before its own answer shows, as a stray of the next read or, for the last block, nowhere
  // but in the wait at the download's end. Either way the block is read again (its bytes are
  // not counted twice in the progress).
  for (const bool modem : {true, false}) {
    const std::uint16_t n = modem ? 32 : 189;
    const link::MemoryRange range[] = {{0, 4 * n}};
    const std::int32_t clean = [&] {
      TransferRig t(modem);
      t.rig.serial.bytesPerSecond = modem ? 30 : 0;
      EXPECT_TRUE(t.rig.transfers->planned().download(range, link::DownloadKind::Configuration));
      return t.rig.e().link().ProgressBytes;
    }();
    for (const int copied : {1, 3}) {
      SCOPED_TRACE(testing::Message() << (modem ? "modem" : "tcp") << ", read " << copied);
      TransferRig t(modem);
      t.rig.serial.bytesPerSecond = modem ? 30 : 0;
      std::optional<Bytes> first;
      int reads = 0;
      t.answerBlockReads([&](const Bytes&, std::uint16_t, Bytes reply) -> std::optional<Bytes> {
        if (reads == 0) {
          first = reply;
        }
        if (reads++ == copied) {
          t.panel->send(*first, 1);
          t.panel->send(reply, t.modemRoute ? 0 : 2);  // right behind the copy
          return std::nullopt;
        }
        return reply;
      });
      auto& planned = t.rig.transfers->planned();
      EXPECT_TRUE(planned.download(range, link::DownloadKind::Configuration));
      EXPECT_GT(t.rig.e().discardedReplies(), 0);  // the own answer came, and was not stored
      // (Reads in two named halves carry a packet's few bytes more.)
      EXPECT_LT(t.rig.e().link().ProgressBytes, clean + n);
      for (std::size_t a = 0; a < 4u * n; ++a) {
        ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
        ASSERT_EQ(planned.known().at(a), t.memory.memory[a]) << a;
      }
    }
  }
}

TEST(ReplyMatching, ABlockLeftInDoubtByADownloadThatFailsIsNeitherKnownNorKeptForResuming) {
  // As above, the second block takes a copy of the first one's answer, its own right behind;
  // then the third block is never answered and the download fails before anything reads the
  // second again. What the session knows of the panel, and what a resumed download would keep,
  // must not hold the copy's bytes for it (an upload of only the changed blocks would skip it,
  // a resumed download would not read it).
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  constexpr std::uint16_t n = 32;
  std::optional<Bytes> first;
  t.answerBlockReads([&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
    if (address == 0) {
      first = reply;
    } else if (address == n && first) {
      t.panel->send(*std::exchange(first, std::nullopt), 1);
      t.panel->send(reply, 0);
      return std::nullopt;
    } else if (address == 2 * n) {
      return std::nullopt;
    }
    return reply;
  });
  const link::MemoryRange range[] = {{0, 4 * n}};
  auto& planned = t.rig.transfers->planned();
  EXPECT_FALSE(planned.download(range, link::DownloadKind::Configuration));
  ASSERT_TRUE(t.rig.e().session().Connected);
  // (Both blocks were taken before the stray: neither is vouched for.)
  EXPECT_FALSE(planned.known().knows({n, n}));
  for (const auto& kept : planned.interruptedDownloads()) {
    EXPECT_FALSE(kept.received.knows({n, n}));
  }
}

TEST(ReplyMatching, AReadBackThatTookACopyOfAnotherBlocksAnswerVerifiesNothing) {
  // Two blocks are sent with the same bytes; the panel acknowledges the second write but keeps
  // its old bytes. The second block's read-back is answered first by a copy of the first one's
  // (the bytes that were sent), its own answer right behind: the upload must not pass.
  for (const bool modem : {true, false}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.rig.serial.bytesPerSecond = modem ? 30 : 0;
    const std::uint16_t n = modem ? 32 : 189;
    for (std::size_t a = 0; a < 3u * n + 1; ++a) {
      t.rig.image[a] = a < 2u * n ? 0x5A : t.memory.memory[a];
    }
    std::optional<Bytes> firstReadBack;
    t.panel->answer = [&](const Bytes& r) -> std::optional<Bytes> {
      const auto address = link::requestAddress(r);
      if (r[1] == link::command::MemoryWrite && address == n) {
        return packet(static_cast<std::uint8_t>(r[1] | 0x80), Bytes{r[2], r[3]});  // not stored
      }
      auto reply = t.memory.answer(r);
      if (r[1] == link::command::MemoryRead && address == 0) {
        firstReadBack = reply;
      } else if (r[1] == link::command::MemoryRead && address == n && firstReadBack) {
        t.panel->send(*firstReadBack, 1);
        t.panel->send(*reply, t.modemRoute ? 0 : 2);
        return std::nullopt;
      }
      return reply;
    };
    const link::MemoryRange range[] = {{0, 3 * n}};
    auto& planned = t.rig.transfers->planned();
    planned.setFullUpload(true);
    EXPECT_FALSE(planned.upload(range, std::nullopt));
    EXPECT_EQ(planned.lastUpload().sent, 3);
    EXPECT_EQ(planned.lastUpload().verified, 2);
    ASSERT_FALSE(t.rig.window.notices.empty());
    EXPECT_NE(t.rig.window.notices.back().find(std::string(link::texts::kBlockNotConfirmed) +
                                               link::blockText({n, n})),
              std::string::npos)
        << t.rig.window.notices.back();
  }
}

TEST(ReplyMatching, ACopyOfAnAnswerANamingReadTookIsNotStoredForAnotherBlock) {
  // After a line event (an answer after the time-out) the first block is read with a count
  // that names it; once the line is quiet again the next block is read plainly, and a copy of
  // the first block's answer comes in the place of its own, which comes after the time-out.
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  constexpr std::uint16_t n = 32;
  std::optional<Bytes> first;
  bool late = true;
  t.answerBlockReads([&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
    if (address == 4096 && std::exchange(late, false)) {
      t.panel->send(reply, 2'000 + 500);
      return std::nullopt;
    }
    if (address == 0) {
      first = reply;
    } else if (first) {
      t.panel->send(*std::exchange(first, std::nullopt), 1);
      t.panel->send(reply, 2'000 + 2'500);
      return std::nullopt;
    }
    return reply;
  });
  ASSERT_TRUE(t.rig.transfers->ReadBlock(4096, 16));
  t.rig.pump.runFor(8'000);
  ASSERT_TRUE(t.rig.transfers->ReadBlock(0, n));
  const bool ok = t.rig.transfers->ReadBlock(n, n);
  EXPECT_TRUE(ok);  // recovered: the block is asked again with a count that names it
  for (std::size_t a = n; ok && a < 2u * n; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
}

TEST(ReplyMatching, ABlockAnsweredWithAnotherBlocksBytesForItsCountIsAskedAgainAtOnce) {
  // Reads that name their block, after a line event: the third block holds the first one's
  // bytes, so its answer for the count they share repeats the first one's and is refused (it
  // may be a copy). It is most likely its own answer, come already: the read does not wait out
  // its time-out (on a line that keeps sending, half a minute) but asks again with a count whose
  // other answers those bytes do not repeat.
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  constexpr std::uint16_t n = 32;
  std::copy_n(t.memory.memory.begin(), n, t.memory.memory.begin() + 2 * n);
  bool late = true;
  t.answerBlockReads([&](const Bytes&, std::uint16_t address, Bytes reply) -> std::optional<Bytes> {
    if (address == 4096 && std::exchange(late, false)) {
      t.panel->send(reply, 2'000 + 500);  // after the time-out: a line event
      return std::nullopt;
    }
    return reply;
  });
  ASSERT_TRUE(t.rig.transfers->ReadBlock(4096, 16));
  t.memory.reads.clear();
  ASSERT_TRUE(t.rig.transfers->ReadBlock(0, 3 * n));
  for (std::size_t a = 0; a < 3u * n; ++a) {
    ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
  }
  std::vector<std::uint8_t> counts;
  for (const auto& [address, count] : t.memory.reads) {
    if (address == 2 * n) {
      counts.push_back(count);
    }
  }
  EXPECT_EQ(counts, (std::vector<std::uint8_t>{n, n + 1}));
  // On the simulated clock: the second request follows the refused answer (37 bytes, 1.2 s at
  // 300 baud) without the 2 s time-out between them.
  std::vector<std::int64_t> ticks;
  for (std::size_t k = 0; k < t.panel->requests.size(); ++k) {
    const Bytes& r = t.panel->requests[k];
    if (r[1] == link::command::MemoryRead && link::requestAddress(r) == 2 * n) {
      ticks.push_back(t.panel->requestTicks[k]);
    }
  }
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_LT(ticks[1] - ticks[0], 20) << ticks[1] - ticks[0];
}

}  // namespace zelvox::test
