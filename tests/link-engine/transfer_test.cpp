// Block reads and writes, their retries and failures, and the transfer commands.

#include <algorithm>

#include <gtest/gtest.h>

#include <random>

#include "common/hex_digits.h"
#include "engine_rig.h"
#include "link/engine/link_texts.h"
#include "link/panel_commands.h"
#include "link/serial_framing.h"

namespace zelvox::test {
namespace {

using link::Control;
namespace texts = link::texts;
std::string str(std::string_view s) {
  return std::string(s);
}

TEST(ConfigDownload, ReadsTheModelsBlocksIntoTheImage) {
  struct Case {
    bool modem;
    int model;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> firstReads;
    std::size_t reads;
    std::int32_t total;
  };
  const Case cases[] = {
      {false, 0, {{0, 189}, {189, 189}, {378, 189}, {567, 132}}, 4, 805},
      {false, 3, {{1024, 189}, {1213, 189}, {1402, 92}, {0, 189}}, 7, 1400},
      {true, 0, {{0, 32}, {32, 32}}, 22, 805},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.modem ? "modem" : "tcp") << " model " << c.model);
    TransferRig t(c.modem);
    t.rig.hooks.model = c.model;
    std::int32_t totalSeen = -1;
    t.drop = [&](const link::Bytes&) {
      totalSeen = t.rig.e().counters().ProgressTotal;
      return false;
    };
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    EXPECT_EQ(totalSeen, c.total);
    EXPECT_EQ(t.memory.reads.size(), c.reads);
    for (std::size_t i = 0; i < c.firstReads.size(); ++i) {
      EXPECT_EQ(t.memory.reads[i], c.firstReads[i]) << i;
    }
    using Read = std::pair<std::uint16_t, std::uint8_t>;
    EXPECT_EQ(t.memory.reads.back(), (c.modem ? Read{672, 27} : Read{567, 132}));
    for (std::size_t a = 0; a < 699; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    if (c.model == 3) {
      for (std::size_t a = 1024; a < 1494; ++a) {
        ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
      }
    } else {
      EXPECT_EQ(t.rig.image[1024], 0);
    }
    EXPECT_EQ(t.rig.hooks.showEEPROM, 1);
    EXPECT_EQ(t.rig.hooks.partitionCopies, 1);
    EXPECT_EQ(t.rig.e().counters().ProgressTotal, 0);
    EXPECT_EQ(t.rig.e().link().ProgressBytes, 0);
    EXPECT_EQ(t.rig.window.status(link::StatusPanel::Activity), str(texts::kReady));
    EXPECT_TRUE(t.rig.window.control(Control::ConfigDownload).enabled);
    EXPECT_TRUE(t.rig.window.control(Control::OnlineTab).visible);
    EXPECT_TRUE(t.rig.e().callPanel().enabled);
    EXPECT_TRUE(t.rig.window.notices.empty());
  }
}

TEST(ConfigUpload, SendsTwentyTwoModemBlocksTheLastWithTwentySevenPlusOneBytes) {
  TransferRig t(true);
  for (std::size_t a = 0; a < 700; ++a) {
    t.rig.image[a] = static_cast<std::uint8_t>(255 - a % 251);
  }
  ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
  EXPECT_EQ(t.rig.hooks.updateEEPROM, 1);
  ASSERT_EQ(t.memory.writes.size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) {
    const auto& w = t.memory.writes[i];
    const std::size_t n = i < 21 ? 32 : 27;
    const std::size_t address = i * 32;
    EXPECT_EQ(w[0], n + 5);
    EXPECT_EQ(w[1], link::command::MemoryWrite);
    EXPECT_EQ((w[2] << 8) | w[3], static_cast<int>(address));
    EXPECT_EQ(w[4], n);
    // One byte more than the count: the mirror's byte after the block.
    EXPECT_EQ(link::Bytes(w.begin() + 5, w.begin() + 5 + n + 1),
              link::Bytes(t.rig.image.bytes.begin() + address,
                          t.rig.image.bytes.begin() + address + n + 1));
  }
  for (std::size_t a = 0; a < 699; ++a) {
    ASSERT_EQ(t.memory.memory[a], t.rig.image[a]) << a;
  }
  EXPECT_EQ(t.rig.hooks.partitionCopies, 1);
}

TEST(ConfigUpload, AnImageThatCouldNotTakeAnEditorsValueIsNotSent) {
  TransferRig t(false);
  t.rig.hooks.updateError = "Tempo de entrada A";
  EXPECT_FALSE(t.rig.transfers->ConfigUploadExecute());
  EXPECT_TRUE(t.memory.writes.empty());
  EXPECT_EQ(t.rig.window.notices,
            (std::vector<std::string>{str(texts::kUploadRefused) + "Tempo de entrada A"}));
  EXPECT_TRUE(t.rig.window.control(Control::ConfigUpload).enabled);
  EXPECT_TRUE(t.rig.e().session().Connected);
  // The messages upload follows the same rule.
  t.rig.hooks.messagesError = "Mensagem 3";
  EXPECT_FALSE(t.rig.transfers->ActSendMessagesExecute());
  EXPECT_TRUE(t.memory.writes.empty());
}

TEST(Trace, NoByteOfTheAccessCodesReachesTheFrameTrace) {
  // Access codes are secrets: a trace of a download and an upload of the configuration
  // must not show them, on either channel.
  const link::Bytes codes = {0x83, 0x0A, 0x6A, 0x84, 0x62, 0xAA, 0x50, 0x24, 0x13};
  auto containsCodes = [&](const link::Bytes& frame) {
    return std::search(frame.begin(), frame.end(), codes.begin(), codes.end()) != frame.end();
  };
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    std::copy(codes.begin(), codes.end(), t.memory.memory.begin());
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    ASSERT_TRUE(std::equal(codes.begin(), codes.end(), t.rig.image.bytes.begin()));
    ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
    ASSERT_FALSE(t.rig.trace.frames.empty());
    for (const auto& [outgoing, frame] : t.rig.trace.frames) {
      EXPECT_FALSE(containsCodes(frame)) << (outgoing ? "sent" : "received");
    }
  }
}

TEST(Trace, AWriteOfTheAccessCodesShowsItsAddressAndLengthOnly) {
  // The data and every checksum over it are hidden, so no code can be tried against them.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    const link::Bytes master = {0x83, 0x0A, 0x6A};
    std::copy(master.begin(), master.end(), t.rig.image.bytes.begin());
    ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
    const auto write = std::find_if(t.memory.writes.begin(), t.memory.writes.end(),
                                    [](const link::Bytes& w) { return w[2] == 0 && w[3] == 0; });
    ASSERT_NE(write, t.memory.writes.end());
    ASSERT_TRUE(std::equal(master.begin(), master.end(), write->begin() + 5));
    const std::size_t count = (*write)[4];
    std::string hidden;
    for (std::size_t i = 5; i < write->size(); ++i) {  // the data and the checksum
      hidden += " **";
    }
    const std::string head = modem ? "02 " : common::hexPair(static_cast<std::uint8_t>((*write)[0] + 4)) + " E7 ";
    const std::string expected = head + common::hexPair((*write)[0]) + " 13 00 00 " +
                                 common::hexPair(static_cast<std::uint8_t>(count)) + hidden +
                                 (modem ? " 03" : " **");
    EXPECT_EQ(std::count_if(t.rig.trace.dumps.begin(), t.rig.trace.dumps.end(),
                            [&](const auto& d) { return d.first && d.second == expected; }),
              1)
        << expected;
  }
}

TEST(WriteBlock, TheEchoFollowsTheFirmwareByte) {
  struct Case {
    std::uint8_t panelFirmware;
    std::uint8_t knownFirmware;
    bool ok;
  };
  for (const Case c : {Case{0x15, 0x15, true}, Case{0x16, 0x16, true}, Case{0x15, 0x16, false},
                       Case{0x16, 0x15, false}, Case{0x21, 0x90, true}}) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.panelFirmware) << " known " << int(c.knownFirmware));
    TransferRig t(false);
    t.memory.firmware = c.panelFirmware;
    t.rig.e().SetPanelIdentity(0x10, c.knownFirmware);
    EXPECT_EQ(t.rig.transfers->UpCodEvClick(), c.ok);
    EXPECT_EQ(t.memory.writes.size(), c.ok ? 1u : 5u);
    EXPECT_EQ(t.rig.window.notices, c.ok ? std::vector<std::string>{}
                                         : std::vector<std::string>{str(texts::kWriteFailed)});
  }
}

TEST(WriteBlock, OnlyATransferStartingAtTheEventCodeAreaUsesItsCommand) {
  TransferRig t(true);
  ASSERT_TRUE(t.rig.transfers->UpCodEvClick());
  ASSERT_EQ(t.memory.writes.size(), 6u);  // 5 x 32 + 27
  for (const auto& w : t.memory.writes) {
    EXPECT_EQ(w[1], link::command::EventCodeWrite);
  }
  t.memory.writes.clear();
  ASSERT_TRUE(t.rig.e().session().Connected);
  ASSERT_TRUE(t.rig.transfers->WriteBlock(5880, 40));  // covers 5888, starts elsewhere
  ASSERT_EQ(t.memory.writes.size(), 2u);
  for (const auto& w : t.memory.writes) {
    EXPECT_EQ(w[1], link::command::MemoryWrite);
  }
}

TEST(ReadBlock, AFailedBlockIsRepeatedWithTheSameAddressAndLength) {
  TransferRig t(true);
  int lastBlockSeen = 0;
  t.drop = [&](const link::Bytes& r) {
    // The first reply to the short last block (672, 27) is lost.
    return r[1] == link::command::MemoryRead && r[3] == 0xA0 && r[2] == 0x02 &&
           ++lastBlockSeen == 1;
  };
  ASSERT_TRUE(t.rig.transfers->ReadBlock(0, 699));
  const auto reads = t.requestsWith(link::command::MemoryRead);
  // After the time-out the block is read again, and once more to confirm it.
  ASSERT_EQ(reads.size(), 24u);
  EXPECT_EQ(reads[21], reads[22]);
  EXPECT_EQ(reads[22], reads[23]);
  EXPECT_EQ(reads[23][4], 27);
  EXPECT_EQ(t.rig.transfers->TransferFailures(), 0);
}

TEST(ReadBlock, FiveFailuresInARowEndTheTransfer) {
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    t.drop = [](const link::Bytes& r) {
      return r[1] == link::command::MemoryRead && r[2] == 0 && r[3] != 0;  // block 1 never
    };
    std::int32_t totalDuring = 0;
    t.rig.pump.after(800, [&] { totalDuring = t.rig.e().counters().ProgressTotal; });
    EXPECT_FALSE(t.rig.transfers->ConfigDownloadExecute());
    EXPECT_EQ(totalDuring, 805);
    const auto reads = t.requestsWith(link::command::MemoryRead);
    ASSERT_EQ(reads.size(), 6u);  // block 0, then block 1 five times
    for (std::size_t i = 2; i < reads.size(); ++i) {
      EXPECT_EQ(reads[i], reads[1]);
    }
    EXPECT_EQ(t.rig.hooks.showEEPROM, 0);
    EXPECT_EQ(t.rig.e().counters().ProgressTotal, 0);
    EXPECT_EQ(t.rig.e().link().LinkStatus, link::ReplyState::Good);
    EXPECT_EQ(t.rig.window.status(link::StatusPanel::Activity), str(texts::kTryAgain));
    EXPECT_EQ(t.rig.window.notices, (std::vector<std::string>{str(texts::kReadFailed)}));
    // The first block arrived and stays.
    EXPECT_EQ(t.rig.image[0], t.memory.memory[0]);
    EXPECT_TRUE(t.rig.window.control(Control::ConfigDownload).enabled);
  }
}

TEST(ReadBlock, AFailedFirstPartOfTheNetworkModelsDownloadSkipsTheSecond) {
  TransferRig t(false);
  t.rig.hooks.model = 3;
  t.drop = [](const link::Bytes& r) { return r[1] == link::command::MemoryRead; };
  EXPECT_FALSE(t.rig.transfers->ConfigDownloadExecute());
  for (const auto& r : t.requestsWith(link::command::MemoryRead)) {
    EXPECT_EQ((r[2] << 8) | r[3], 1024);
  }
}

TEST(ReadBlock, AWaitOnAGprsAccountEnds150TicksAfterTheLastByte) {
  TransferRig t(false, "G");
  ASSERT_EQ(t.rig.e().counters().ReplyTimeoutTicks, 150);
  t.drop = [](const link::Bytes& r) { return r[1] == link::command::MemoryRead; };
  // Run as a command: the connect command is disabled meanwhile, so the silence
  // rule (no frame for 300 ticks) waits for the transfer's end.
  EXPECT_FALSE(t.rig.transfers->RFDevicesDownload());
  EXPECT_TRUE(t.rig.e().session().Connected);
  t.rig.pump.runFor(200);
  EXPECT_FALSE(t.rig.e().session().Connected);
  std::vector<std::int64_t> ticks;
  for (std::size_t i = 0; i < t.panel->requests.size(); ++i) {
    if (t.panel->requests[i][1] == link::command::MemoryRead) {
      ticks.push_back(t.panel->requestTicks[i]);
    }
  }
  ASSERT_EQ(ticks.size(), 5u);
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i] - ticks[i - 1], 150);  // no keep-alive in between (threshold 200)
  }
}

TEST(Transfers, WaitsEndWhenTheConnectionEnds) {
  // The panel's connection drops after the third block: the download stops at
  // once instead of waiting out five time-outs.
  TransferRig t(false);
  t.drop = [&](const link::Bytes& r) {
    if (r[1] == link::command::MemoryRead && t.memory.reads.size() == 3) {
      t.rig.pump.after(10, [&] { t.rig.tcp.peerClose(); });
      return true;
    }
    return false;
  };
  const std::int64_t started = t.rig.pump.nowMs();
  EXPECT_FALSE(t.rig.transfers->BtnDwnloadMsgsClick());
  EXPECT_LT(t.rig.pump.nowMs() - started, 2000);
  EXPECT_EQ(t.rig.window.notices, (std::vector<std::string>{str(texts::kReadFailed)}));
  EXPECT_EQ(t.rig.hooks.showMessages, 0);
  // The session ends by the silence rule, as any dropped TCP connection does.
  t.rig.pump.runFor(40'000);
  EXPECT_FALSE(t.rig.e().session().Connected);
}

TEST(Transfers, ALineThatNeverStopsTalkingCannotHoldAWaitForever) {
  TransferRig t(true);
  t.drop = [&](const link::Bytes& r) { return r[1] == link::command::MemoryRead; };
  // Noise every 50 ms, never a frame.
  std::function<void()> noise = [&] {
    t.rig.serial.reply({0x41, 0x42}, 0);
    t.rig.pump.after(50, noise);
  };
  t.rig.pump.after(50, noise);
  const std::int64_t started = t.rig.pump.nowMs();
  EXPECT_FALSE(t.rig.transfers->ReadBlock(0, 10));
  const std::int64_t limitMs = 5 * (20 + link::LinkEngine::kMaxReplyExtraTicks) * 100 + 5'000;
  EXPECT_LT(t.rig.pump.nowMs() - started, limitMs);
}

TEST(Transfers, GarbageFromThePeerNeverBreaksTheSession) {
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    std::mt19937 rng(1234);
    for (int burst = 0; burst < 400; ++burst) {
      std::vector<std::uint8_t> junk(1 + rng() % 300);
      for (auto& b : junk) {
        // Often the bytes that matter: STX, ETX, DLE, frame types, huge lengths.
        const std::uint8_t special[] = {0x02, 0x03, 0x10, 0xE7, 0xE3, 0xFF, 0x00, 0x92};
        b = rng() % 3 == 0 ? special[rng() % 8] : static_cast<std::uint8_t>(rng());
      }
      (modem ? t.rig.serial : t.rig.tcp).reply(junk, 0);
      t.rig.pump.runFor(20);
    }
    // A transfer after all that still works (the TCP socket may have been
    // closed for unsolicited packets: then it fails cleanly).
    const bool ok = t.rig.transfers->ReadBlock(0, 64);
    if (modem || t.rig.tcp.isOpen()) {
      EXPECT_TRUE(ok);
    }
  }
}

TEST(TransferCommands, EachMovesItsRangeAndRunsItsSuccessStep) {
  struct Case {
    const char* name;
    std::function<bool(link::BlockTransfers&)> run;
    std::vector<std::pair<std::uint16_t, std::int32_t>> ranges;  // address, bytes
    bool write;
  };
  const Case cases[] = {
      {"events",
       [](auto& x) { return x.EventsDownloadExecute(); },
       {{6144, 2048}, {1021, 1}},
       false},
      {"event codes down", [](auto& x) { return x.DownCodEveClick(); }, {{5888, 187}}, false},
      {"messages down", [](auto& x) { return x.BtnDwnloadMsgsClick(); }, {{2048, 3088}}, false},
      {"messages up", [](auto& x) { return x.ActSendMessagesExecute(); }, {{2048, 3087}}, true},
      {"rf down", [](auto& x) { return x.RFDevicesDownload(); }, {{5376, 512}}, false},
      {"rf up", [](auto& x) { return x.RFDevicesUpload(); }, {{5376, 512}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(false);
    ASSERT_TRUE(c.run(*t.rig.transfers));
    std::int32_t moved = 0;
    std::vector<std::pair<std::uint16_t, std::int32_t>> ranges;
    if (c.write) {
      for (const auto& w : t.memory.writes) {
        const auto a = static_cast<std::uint16_t>(w[2] << 8 | w[3]);
        if (ranges.empty() || ranges.back().first + ranges.back().second != a) {
          ranges.push_back({a, 0});
        }
        ranges.back().second += w[4];
        moved += w[4];
      }
    } else {
      for (const auto& [a, n] : t.memory.reads) {
        if (ranges.empty() || ranges.back().first + ranges.back().second != a) {
          ranges.push_back({a, 0});
        }
        ranges.back().second += n;
        moved += n;
      }
    }
    EXPECT_EQ(ranges, c.ranges);
  }
  TransferRig events(false);
  ASSERT_TRUE(events.rig.transfers->EventsDownloadExecute());
  ASSERT_EQ(events.rig.hooks.eventRings.size(), 1u);
  EXPECT_EQ(events.rig.hooks.eventRings[0],
            link::Bytes(events.memory.memory.begin() + 6144, events.memory.memory.end()));
  EXPECT_EQ(events.rig.hooks.nextSlotBytes[0], events.memory.memory[1021]);
  TransferRig codes(false);
  ASSERT_TRUE(codes.rig.transfers->DownCodEveClick());
  EXPECT_EQ(codes.rig.hooks.eventCodes, 1);
  TransferRig messages(false);
  ASSERT_TRUE(messages.rig.transfers->BtnDwnloadMsgsClick());
  EXPECT_EQ(messages.rig.hooks.showMessages, 1);
}

TEST(TransferCommands, EventsAreShownOnlyWhenTheWholeRingArrived) {
  TransferRig t(false);
  int ringReads = 0;
  t.drop = [&](const link::Bytes& r) {
    return r[1] == link::command::MemoryRead && r[2] == 0x18 && ++ringReads <= 5;
  };
  EXPECT_FALSE(t.rig.transfers->EventsDownloadExecute());
  // The byte at 1021 is still read, but nothing half-read is shown.
  EXPECT_EQ(t.memory.reads.back(), (std::pair<std::uint16_t, std::uint8_t>{1021, 1}));
  EXPECT_TRUE(t.rig.hooks.eventRings.empty());
}

TEST(TransferCommands, PanelDataThatSpellsModemAnswersIsJustData) {
  // Keypad messages with the modem's words in them, downloaded over the modem.
  TransferRig t(true);
  const std::string text = "RING  CONNECT";  // inside one 32-byte block
  std::copy(text.begin(), text.end(), t.memory.memory.begin() + 2084);
  ASSERT_TRUE(t.rig.transfers->BtnDwnloadMsgsClick());
  t.rig.pump.runFor(1000);
  EXPECT_TRUE(t.rig.e().session().Connected);
  EXPECT_EQ(t.rig.window.dialogs.size(), 1u);
  EXPECT_TRUE(t.rig.window.notices.empty());
  EXPECT_EQ(t.rig.hooks.showMessages, 1);
}

TEST(TransferCommands, TheMacAddressIsReadAndWrittenAsTwelveHexDigits) {
  TransferRig t(false);
  const std::uint8_t mac[] = {0xA1, 0xB2, 0xC3, 0x04, 0xE5, 0xF6};
  std::copy(std::begin(mac), std::end(mac), t.memory.memory.begin() + 1776);
  ASSERT_TRUE(t.rig.transfers->MacAddressRead());
  EXPECT_EQ(t.rig.hooks.macShown, (std::vector<std::string>{"A1B2C304E5F6"}));
  EXPECT_TRUE(t.rig.window.control(Control::MacButtons).enabled);
  for (const char* bad : {"12345", "A1B2C3D4E5FG", ""}) {
    EXPECT_FALSE(t.rig.transfers->MacAddressWrite(bad)) << bad;
  }
  EXPECT_TRUE(t.memory.writes.empty());
  ASSERT_TRUE(t.rig.transfers->MacAddressWrite("0011aabbccdd"));
  ASSERT_EQ(t.memory.writes.size(), 1u);
  EXPECT_EQ(link::Bytes(t.memory.memory.begin() + 1776, t.memory.memory.begin() + 1782),
            (link::Bytes{0x00, 0x11, 0xAA, 0xBB, 0xCC, 0xDD}));
}

TEST(TransferCommands, NothingRunsWithoutASession) {
  EngineRig rig;
  rig.start();
  EXPECT_FALSE(rig.transfers->ConfigDownloadExecute());
  EXPECT_FALSE(rig.transfers->ConfigUploadExecute());
  EXPECT_FALSE(rig.transfers->DownCodEveClick());
  EXPECT_TRUE(rig.tcp.writes.empty());
  EXPECT_TRUE(rig.serial.writes.empty());
  EXPECT_EQ(rig.hooks.updateEEPROM, 0);
}

}  // namespace
}  // namespace zelvox::test
