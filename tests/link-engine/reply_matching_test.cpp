// Every answer is tied to the request it answers: duplicated, late and stray packets never
// end up in the image, and a transfer either stores the panel's memory or fails.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_rig.h"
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
      const auto address = static_cast<std::uint16_t>(r[2] << 8 | r[3]);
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
      const auto address = static_cast<std::uint16_t>(r[2] << 8 | r[3]);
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

}  // namespace
}  // namespace zelvox::test
