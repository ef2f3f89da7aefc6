// Block reads and writes, their retries and failures, and the transfer commands.

#include <algorithm>
#include <optional>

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
// Makes the fixed texts usable in lists of std::string and in concatenations with +, neither of
// which takes a string_view directly.
std::string str(std::string_view s) {
  return std::string(s);
}

// Runs the whole configuration download for two channels and two models. The channel sets the
// block size, 189 bytes on TCP and 32 on the modem, and the model sets which areas are read.
// Afterwards the image must match the panel and the window must be usable again.
TEST(ConfigDownload, ReadsTheModelsBlocksIntoTheImage) {
  struct Case {
    bool modem;
    int model;
    // Just the leading reads are listed; the number of reads and the last one are checked apart,
    // so this list may be shorter than reads but not longer.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> firstReads;
    std::size_t reads;
    std::int32_t total;
  };
  // The common area is addresses 0 to 698: 3 x 189 + 132 = 699 bytes in 4 blocks on TCP, 21 x 32 +
  // 27 in 22 blocks on the modem. Model 3 first reads 470 bytes from 1024 (189 + 189 + 92), which
  // makes 3 + 4 = 7 blocks. The progress total is larger than the bytes read: 805 for 699.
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
    // The hook is used as a probe: it runs for requests while the transfer is under way and
    // returns false, so no reply is lost. The total has to be taken here because it is back at 0
    // when the command returns.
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
    // The common area comes last for either model, so the final block depends on the channel
    // alone.
    EXPECT_EQ(t.memory.reads.back(), (c.modem ? Read{672, 27} : Read{567, 132}));
    for (std::size_t a = 0; a < 699; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    if (c.model == 3) {
      for (std::size_t a = 1024; a < 1494; ++a) {
        ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
      }
    } else {
      // The other models must leave the extra area of the image untouched.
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
  // The pattern runs from 255 down to 5 and repeats after 251 bytes, which is no multiple of 32,
  // so a block sent from the wrong address would not match. It fills 700 bytes, one more than the
  // configuration, because the last block also carries the byte at 672 + 27 = 699.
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
    // The length byte counts the command, two address bytes, the count byte and n + 1 data bytes:
    // 1 + 2 + 1 + 33 = 37 for a full block, and 32 for the last one.
    EXPECT_EQ(w[0], n + 5);
    EXPECT_EQ(w[1], link::command::MemoryWrite);
    // The address travels with its high byte first.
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
  // A text from the update hook means that an editor's value did not go into the image. The upload
  // must then stop before its first write, show the text after the refusal notice, and leave the
  // session and the command usable.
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
  // Looks for the nine bytes in one piece. They sit at address 0 and fit into the first block of
  // both channels, so no block boundary can split them.
  auto containsCodes = [&](const link::Bytes& frame) {
    return std::search(frame.begin(), frame.end(), codes.begin(), codes.end()) != frame.end();
  };
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    std::copy(codes.begin(), codes.end(), t.memory.memory.begin());
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    // Proves that the codes really crossed the line. Without this check, and the one for a trace
    // with frames in it, the search below could pass because there was nothing to find.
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
    // Bytes 2 and 3 of a write are its address, so this finds the block at address 0, the one that
    // carries the codes.
    const auto write = std::find_if(t.memory.writes.begin(), t.memory.writes.end(),
                                    [](const link::Bytes& w) { return w[2] == 0 && w[3] == 0; });
    ASSERT_NE(write, t.memory.writes.end());
    ASSERT_TRUE(std::equal(master.begin(), master.end(), write->begin() + 5));
    const std::size_t count = (*write)[4];
    // Byte 5 is the first data byte; from there on each byte of the request must appear as two
    // asterisks.
    std::string hidden;
    for (std::size_t i = 5; i < write->size(); ++i) {  // the data and the checksum
      hidden += " **";
    }
    // A modem frame starts with 02. A TCP packet starts with a length four above the request's
    // own, then E7. For a block of 189 bytes the request's length is 189 + 5 = 194, or C2, so the
    // dump begins C6 E7 C2 13 00 00 BD.
    const std::string head =
        modem ? "02 " : common::hexPair(static_cast<std::uint8_t>((*write)[0] + 4)) + " E7 ";
    const std::string expected = head + common::hexPair((*write)[0]) + " 13 00 00 " +
                                 common::hexPair(static_cast<std::uint8_t>(count)) + hidden +
                                 (modem ? " 03" : " **");
    // The dump must occur exactly once among the outgoing ones: none would mean another form was
    // traced, two that the block was sent or traced twice. The end marker 03 of the modem frame
    // stays readable, while the last byte of the TCP packet is hidden.
    EXPECT_EQ(std::count_if(t.rig.trace.dumps.begin(), t.rig.trace.dumps.end(),
                            [&](const auto& d) { return d.first && d.second == expected; }),
              1)
        << expected;
  }
}

// The acknowledgement of a write depends on the firmware, and the engine judges it by the firmware
// it was told. Versions 0x15 and 0x16 acknowledge differently, so a mismatch between them fails in
// either direction. A panel at 0x21 that the engine takes for 0x90 passes, as both fall on the
// same side.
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
    // On TCP the 187 bytes of event codes fit into one block. A refused acknowledgement is treated
    // like a missing one: the block is sent five times before the upload gives up. The range in
    // the notice is inclusive: 5888 is 0x1700, and 5888 + 186 is 0x17BA.
    EXPECT_EQ(t.memory.writes.size(), c.ok ? 1u : 5u);
    // A failed upload names the block the panel did not acknowledge.
    EXPECT_EQ(t.rig.window.notices,
              c.ok ? std::vector<std::string>{}
                   : std::vector<std::string>{str(texts::kWriteFailed) + "\n" +
                                              str(texts::kBlockUnanswered) + "0x1700-0x17BA"});
  }
}

// The write command is chosen by where the transfer starts, not by where a block lies. All six
// blocks of the upload from 5888 use the event code command, the later ones included. The second
// transfer runs from 5880 to 5919, in blocks at 5880 and 5912, and uses the ordinary command
// although it passes 5888.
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
  // After the time-out the block is read again, once: no other block was asked for 27 bytes,
  // so an answer of that length can only be this block's.
  ASSERT_EQ(reads.size(), 23u);
  EXPECT_EQ(reads[21], reads[22]);
  EXPECT_EQ(reads[22][4], 27);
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
      // After a time-out a block is read with counts that name it: a modem block whole, with
      // its length and more; a TCP block of the longest read in halves, the first one first.
      EXPECT_EQ((reads[i][2] << 8) | reads[i][3], (reads[1][2] << 8) | reads[1][3]);
      EXPECT_GE(reads[i][4], modem ? reads[1][4] : reads[1][4] / 2);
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

// For model 3 the area at 1024 is read before the common one. With all reads unanswered, each
// request must still be for 1024; one for address 0 would mean that the second part was started
// after the first had failed.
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
    // The time-out, and the block is asked again at once: no other block was asked for its
    // count, so no quiet line is needed before it; no keep-alive in between (threshold 200).
    EXPECT_EQ(ticks[i] - ticks[i - 1], 150);
  }
}

TEST(Transfers, WaitsEndWhenTheConnectionEnds) {
  // The panel's connection drops after the third block: the download stops at
  // once instead of waiting out five time-outs.
  TransferRig t(false);
  t.drop = [&](const link::Bytes& r) {
    // The hook runs before the panel answers, so three reads on record mean that this is the
    // fourth request. It stays unanswered, and the connection closes 10 ms later while the engine
    // is waiting for the reply.
    if (r[1] == link::command::MemoryRead && t.memory.reads.size() == 3) {
      t.rig.pump.after(10, [&] { t.rig.tcp.peerClose(); });
      return true;
    }
    return false;
  };
  const std::int64_t started = t.rig.pump.nowMs();
  EXPECT_FALSE(t.rig.transfers->BtnDwnloadMsgsClick());
  // The bound is what tells an aborted wait from an expired one, since the command returns false
  // in both cases.
  EXPECT_LT(t.rig.pump.nowMs() - started, 2000);
  EXPECT_EQ(t.rig.hooks.showMessages, 0);
  // The session ends with it, with one notice, and the window is idle at once.
  t.rig.pump.runFor(100);
  EXPECT_FALSE(t.rig.e().session().Connected);
  EXPECT_EQ(t.rig.window.notices, (std::vector<std::string>{str(texts::kCarrierLost)}));
  EXPECT_EQ(t.rig.window.status(link::StatusPanel::Connection), str(texts::kDisconnected));
  EXPECT_FALSE(t.rig.window.control(Control::ConfigDownload).enabled);
  EXPECT_TRUE(t.rig.e().callPanel().enabled);
}

// The line is lost in two ways, by the modem's text and by the port itself, and at two moments, in
// the middle of a block and before the first one. All four must end alike: one notice, a closed
// session and no further writes.
TEST(Transfers, ALostLineEndsTheTransferAndTheSessionWithOneNotice) {
  struct Case {
    const char* name;
    std::function<void(TransferRig&)> fail;
    std::size_t atRead;  // 0: while the transfer locks the window, before its first block
  };
  const auto hangUp = [](TransferRig& t) { t.rig.serial.replyText("\r\nNO CARRIER\r\n", 0); };
  const auto gone = [](TransferRig& t) { t.rig.serial.deviceGone("Input/output error"); };
  const Case cases[] = {
      {"hang-up", hangUp, 4},
      {"device gone", gone, 4},
      {"hang-up as the transfer begins", hangUp, 0},
      {"device gone as the transfer begins", gone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    // At 30 bytes per second the 32 data bytes of a block alone take over a second, so a failure
    // 500 ms after the request falls inside the exchange.
    t.rig.serial.bytesPerSecond = 30;
    std::int64_t failedAt = 0;
    // The notice shows over a window that is idle already: the command can be used at once.
    std::optional<bool> enabledAtNotice;
    t.rig.window.onNotice = [&](const std::string&) {
      enabledAtNotice = t.rig.e().callPanel().enabled;
    };
    // The failure comes from the pump, as an event during the engine's own wait, and failedAt is
    // taken at that moment. The time limit below therefore measures the reaction and not the part
    // of the transfer that went well.
    const auto failSoon = [&](int ms) {
      t.rig.pump.after(ms, [&] {
        failedAt = t.rig.pump.nowMs();
        c.fail(t);
      });
    };
    t.drop = [&](const link::Bytes& r) {
      if (c.atRead > 0 && r[1] == link::command::MemoryRead && t.memory.reads.size() == c.atRead) {
        failSoon(500);
      }
      return false;
    };
    // No read can trigger this case, so the failure is scheduled before the command is called and
    // strikes 100 ms into it.
    if (c.atRead == 0) {
      failSoon(100);
    }
    EXPECT_FALSE(t.rig.transfers->BtnDwnloadMsgsClick());
    EXPECT_LT(t.rig.pump.nowMs() - failedAt, 5'000);
    t.rig.pump.runFor(100);
    EXPECT_FALSE(t.rig.e().session().Connected);
    EXPECT_EQ(t.rig.window.notices, (std::vector<std::string>{str(texts::kCarrierLost)}));
    EXPECT_EQ(t.rig.window.status(link::StatusPanel::Connection), str(texts::kDisconnected));
    EXPECT_EQ(t.rig.e().callPanel().caption, link::CallPanelCaption::Connect);
    EXPECT_TRUE(t.rig.e().callPanel().enabled);
    EXPECT_EQ(enabledAtNotice, std::optional<bool>(true));
    EXPECT_FALSE(t.rig.window.control(Control::ConfigDownload).enabled);
    EXPECT_EQ(t.rig.hooks.showMessages, 0);
    // Nothing spins on a dead line: no request goes out after it failed.
    const auto writes = t.rig.serial.writes.size();
    t.rig.pump.runFor(20'000);
    EXPECT_EQ(t.rig.serial.writes.size(), writes);
  }
}

TEST(Transfers, ClosingTheWindowDuringATransferCancelsItAndLogsOut) {
  TransferRig t(true);
  t.rig.serial.bytesPerSecond = 30;
  bool closed = false;
  t.drop = [&](const link::Bytes& r) {
    if (r[1] == link::command::MemoryRead && t.memory.reads.size() == 3) {
      // The close request is posted and not called here, because this hook runs while the panel is
      // handling a request. The pump delivers it during the transfer's wait, as a click on the
      // window would arrive.
      t.rig.pump.post([&] { closed = t.rig.e().FormCloseQuery(); });
    }
    return false;
  };
  const std::int64_t started = t.rig.pump.nowMs();
  EXPECT_FALSE(t.rig.transfers->BtnDwnloadMsgsClick());
  EXPECT_TRUE(closed);
  EXPECT_EQ(t.rig.window.disconnectQuestions, 1);
  // The transfer stopped after the block in flight, and the session was closed after it.
  EXPECT_LE(t.memory.reads.size(), 5u);
  EXPECT_LT(t.rig.pump.nowMs() - started, 10'000);
  EXPECT_FALSE(t.rig.e().session().Connected);
  // The panel must be logged out once: the cancelled transfer and the closing of the session may
  // not both send it.
  EXPECT_EQ(t.requestsWith(link::command::Logout).size(), 1u);
  EXPECT_TRUE(t.rig.window.notices.empty());
  EXPECT_EQ(t.rig.hooks.showMessages, 0);
}

// Neither end of a wait comes by itself here: bytes keep arriving, so the line is never quiet, and
// they never form a frame. The wait needs an upper limit of its own, whatever is received.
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
  // Each of the attempts and the quiet waits between them ends at its own limit: the longest
  // is a quiet line's (the time-out, two seconds more, and the extra ticks).
  const std::int64_t limitMs = 5 * (20 + 20 + link::LinkEngine::kMaxReplyExtraTicks) * 100 + 5'000;
  EXPECT_LT(t.rig.pump.nowMs() - started, limitMs);
}

TEST(Transfers, GarbageFromThePeerNeverBreaksTheSession) {
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    TransferRig t(modem);
    // The seed is fixed, so a failing run can be repeated with the same bytes.
    std::mt19937 rng(1234);
    for (int burst = 0; burst < 400; ++burst) {
      std::vector<std::uint8_t> junk(1 + rng() % 300);
      for (auto& b : junk) {
        // Often the bytes that matter: STX, ETX, DLE, frame types, huge lengths.
        const std::uint8_t special[] = {0x02, 0x03, 0x10, 0xE7, 0xE3, 0xFF, 0x00, 0x92};
        // About one byte in three comes from the table. Purely random bytes would seldom form the
        // start of a frame and so would hardly get past the first check of a receiver.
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
  // ranges holds what the command must cover, whatever the block size, in the order in which it is
  // moved.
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
    // Joins blocks that follow one another into one range: a block that starts where the last
    // range ends extends it, and any other opens a new one. A block moved twice would therefore
    // show up as a range of its own and fail the comparison.
    std::vector<std::pair<std::uint16_t, std::int32_t>> ranges;
    if (c.write) {
      for (const auto& w : t.memory.writes) {
        const auto a = static_cast<std::uint16_t>(w[2] << 8 | w[3]);
        if (ranges.empty() || ranges.back().first + ranges.back().second != a) {
          ranges.push_back({a, 0});
        }
        // Adds the count byte, which leaves out the extra data byte that a write carries. The
        // message upload therefore adds up to 3087 where the download reads 3088.
        ranges.back().second += w[4];
      }
    } else {
      for (const auto& [a, n] : t.memory.reads) {
        if (ranges.empty() || ranges.back().first + ranges.back().second != a) {
          ranges.push_back({a, 0});
        }
        ranges.back().second += n;
      }
    }
    EXPECT_EQ(ranges, c.ranges);
  }
  TransferRig events(false);
  ASSERT_TRUE(events.rig.transfers->EventsDownloadExecute());
  ASSERT_EQ(events.rig.hooks.eventRings.size(), 1u);
  // The ring is the last 2048 bytes of the panel's memory, from 6144 to 8191. The byte at 1021 is
  // handed over with it, as a value of its own.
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
  // The first block of the ring is at 6144, which is 0x1800. Five requests left unanswered use up
  // its five attempts, so the ring fails while the later read at 1021 is answered again.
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
  // The message blocks start at 2048, so the second covers 2080 to 2111. The 13 characters fill
  // 2084 to 2096 and reach the engine in one piece, inside a single reply.
  std::copy(text.begin(), text.end(), t.memory.memory.begin() + 2084);
  ASSERT_TRUE(t.rig.transfers->BtnDwnloadMsgsClick());
  t.rig.pump.runFor(1000);
  EXPECT_TRUE(t.rig.e().session().Connected);
  // The one dialog is that of the call itself; data taken for a ring or a connect could have
  // opened another or ended the session.
  EXPECT_EQ(t.rig.window.dialogs.size(), 1u);
  EXPECT_TRUE(t.rig.window.notices.empty());
  EXPECT_EQ(t.rig.hooks.showMessages, 1);
}

TEST(TransferCommands, TheMacAddressIsReadAndWrittenAsTwelveHexDigits) {
  TransferRig t(false);
  const std::uint8_t mac[] = {0xA1, 0xB2, 0xC3, 0x04, 0xE5, 0xF6};
  std::copy(std::begin(mac), std::end(mac), t.memory.memory.begin() + 1776);
  ASSERT_TRUE(t.rig.transfers->MacAddressRead());
  // The byte 0x04 must keep its leading zero, or the text would have eleven digits.
  EXPECT_EQ(t.rig.hooks.macShown, (std::vector<std::string>{"A1B2C304E5F6"}));
  EXPECT_TRUE(t.rig.window.control(Control::MacButtons).enabled);
  // Too short, a character that is no hex digit, and empty: all are refused before a write goes
  // out.
  for (const char* bad : {"12345", "A1B2C3D4E5FG", ""}) {
    EXPECT_FALSE(t.rig.transfers->MacAddressWrite(bad)) << bad;
  }
  EXPECT_TRUE(t.memory.writes.empty());
  // Lower case digits are accepted.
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
  // The upload is refused before the editors are copied into the image, so a command without a
  // session changes nothing on this side either.
  EXPECT_EQ(rig.hooks.updateEEPROM, 0);
}

// --- uploads of the changed blocks, read back; downloads that go on after a drop ---

using Block = std::pair<std::uint16_t, std::int32_t>;  // address, length

// Lists the writes as address and count, taken from bytes 2 to 4 of each request. Unlike
// readBlocks it keeps repeats, so a block sent twice appears twice. The extra data byte is not
// part of the count, which lets the result be compared with reads of the same blocks.
std::vector<Block> writtenBlocks(const MemoryPanel& m) {
  std::vector<Block> out;
  for (const auto& w : m.writes) {
    out.push_back({static_cast<std::uint16_t>(w[2] << 8 | w[3]), w[4]});
  }
  return out;
}

// The blocks read, in order; the second read that confirms a block after a line event
// (a time-out, a stray packet) counts once.
std::vector<Block> readBlocks(const MemoryPanel& m) {
  std::vector<Block> out;
  for (const auto& [a, n] : m.reads) {
    // Compares with the previous entry alone. Reads of 0, 0 and 32 give two blocks, but a block
    // read again later in the run is listed again, which the resume tests rely on for the check
    // block.
    if (out.empty() || out.back() != Block{a, n}) {
      out.push_back({a, n});
    }
  }
  return out;
}

// The planned blocks the reads asked for, in order, once each (a block read again at once counts
// once): after a line event a block is read with a count that names it, which may be more than
// the block's own length (from the block on; at the end of the memory, ending with it).
std::vector<Block> blocksRead(const MemoryPanel& m, const std::vector<Block>& planned) {
  std::vector<Block> out;
  for (const auto& [a, n] : m.reads) {
    Block read{a, n};
    for (const Block& b : planned) {
      if ((b.first == a && n >= b.second) || (a < b.first && a + n == b.first + b.second)) {
        read = b;
        break;
      }
    }
    if (out.empty() || out.back() != read) {
      out.push_back(read);
    }
  }
  return out;
}

// Lists full blocks from the first address up to, but not including, the second: 320 to 672 gives
// eleven. The span should be a multiple of n, since the last block is not shortened; callers add a
// short one themselves.
std::vector<Block> modemBlocks(std::uint16_t from, std::uint16_t to, std::int32_t n = 32) {
  std::vector<Block> out;
  for (int a = from; a < to; a += n) {
    out.push_back({static_cast<std::uint16_t>(a), n});
  }
  return out;
}

void fillPanel(MemoryPanel& m) {
  for (std::size_t a = 0; a < m.memory.size(); ++a) {
    // Gives 3, 10, 17 and so on, and repeats after 256 bytes. Neighbouring blocks therefore
    // differ, while blocks 256 bytes apart, such as 64 and 320, hold the same data.
    m.memory[a] = static_cast<std::uint8_t>(a * 7 + 3);
  }
}

TEST(ChangedBlocksUpload, WritesOnlyTheBlocksThatDifferKeepingThePlanAndReadsThemBack) {
  struct Case {
    const char* name;
    bool modem;
    int model;
    std::vector<std::size_t> changed;
    std::vector<Block> written;
    int planned;
  };
  // A changed byte selects the planned block that holds it: 556 lies in 544 to 575, 690 in the
  // short block from 672, and 31 and 32 in two neighbours. On the network model 600 lies in the
  // block at 567. The blocks keep the order of the plan, so 1024 comes before 567 there.
  const Case cases[] = {
      {"one timer", true, 0, {556}, {{544, 32}}, 22},
      {"nothing changed", true, 0, {}, {}, 22},
      {"both sides of a boundary", true, 0, {31, 32}, {{0, 32}, {32, 32}}, 22},
      {"short last block", true, 0, {690}, {{672, 27}}, 22},
      {"network model on TCP", false, 3, {1030, 600}, {{1024, 189}, {567, 132}}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(c.modem);
    fillPanel(t.memory);
    t.rig.hooks.model = c.model;
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    for (const std::size_t a : c.changed) {
      // An exclusive or with a value other than zero always changes the byte, whatever the panel
      // held.
      t.rig.image[a] = static_cast<std::uint8_t>(t.rig.image[a] ^ 0x5A);
    }
    // Forgets the reads of the download, so that what is listed later is the read-back alone.
    t.memory.reads.clear();
    std::vector<std::string> statuses;
    // Notes the status text as each read or write goes out and drops nothing. The texts are
    // replaced as the upload goes on, so they cannot be checked afterwards.
    t.drop = [&](const link::Bytes& r) {
      if (r[1] == link::command::MemoryWrite || r[1] == link::command::MemoryRead) {
        statuses.push_back(t.rig.window.status(link::StatusPanel::Activity));
      }
      return false;
    };
    ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
    EXPECT_EQ(writtenBlocks(t.memory), c.written);
    EXPECT_EQ(readBlocks(t.memory), c.written);  // each written block read back, nothing else
    for (const auto& [a, n] : c.written) {
      for (std::int32_t k = 0; k < n; ++k) {
        ASSERT_EQ(t.memory.memory[a + k], t.rig.image[a + k]) << a + k;
      }
    }
    const link::UploadReport& r = t.rig.transfers->planned().lastUpload();
    const auto m = static_cast<int>(c.written.size());
    // planned counts all blocks of the configuration, while the other three count those that
    // differ, so nothing changed gives 22, 0, 0 and 0.
    EXPECT_EQ(r.planned, c.planned);
    EXPECT_EQ(r.changed, m);
    EXPECT_EQ(r.sent, m);
    EXPECT_EQ(r.verified, m);
    EXPECT_TRUE(r.onlyChanged);
    // With nothing changed no request goes out, and front() and back() must not be called on an
    // empty list.
    if (m > 0) {
      EXPECT_EQ(statuses.front(), "Enviando 1 de " + std::to_string(m) + " blocos alterados");
      EXPECT_EQ(statuses.back(),
                "Conferindo " + std::to_string(m) + " de " + std::to_string(m) + " blocos");
    }
    EXPECT_EQ(t.rig.window.status(link::StatusPanel::Activity), str(texts::kReady));
    EXPECT_TRUE(t.rig.window.notices.empty());
  }
}

// Leaving out unchanged blocks needs the panel's bytes from a download in the same session.
// Without one, or when a full upload is asked for, all 22 modem blocks must be written and read
// back, and the report must not claim that only changes were sent.
TEST(ChangedBlocksUpload, WithoutADownloadInThisSessionEveryBlockIsWrittenAndReadBack) {
  struct Case {
    const char* name;
    std::function<void(TransferRig&)> before;
  };
  const Case cases[] = {
      {"no download", [](TransferRig&) {}},
      {"download in an earlier session",
       [](TransferRig& t) {
         ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
         t.rig.e().CallPanelExecute();  // disconnect
         ASSERT_FALSE(t.rig.e().session().Connected);
         t.rig.connect(viaPhone());
         ASSERT_TRUE(t.rig.e().session().Connected);
         t.rig.e().SetPanelIdentity(0x10, 0x16);
       }},
      {"full upload asked for",
       [](TransferRig& t) {
         ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
         // Set after a download that would have allowed the short way, so the full upload can come
         // from this setting alone.
         t.rig.transfers->planned().setFullUpload(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    fillPanel(t.memory);
    c.before(t);
    t.memory.reads.clear();
    ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
    EXPECT_EQ(writtenBlocks(t.memory).size(), 22u);
    EXPECT_EQ(readBlocks(t.memory), writtenBlocks(t.memory));
    const link::UploadReport& r = t.rig.transfers->planned().lastUpload();
    EXPECT_EQ(r.verified, 22);
    EXPECT_FALSE(r.onlyChanged);
  }
}

TEST(ChangedBlocksUpload, ABlockThePanelDidNotTakeFailsNamedAndIsSentAgainNextTime) {
  TransferRig t(true);
  fillPanel(t.memory);
  ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
  t.rig.image[100] ^= 0xFF;
  t.rig.image[556] ^= 0xFF;
  const std::uint8_t edited = t.rig.image[556];
  // The panel acknowledges the write of 0x0220 but keeps its old bytes.
  bool ignoreWrite = true;
  // Lets the memory take the write and form its reply, then puts the old contents back. The engine
  // sees a good acknowledgement, so the difference can come to light in the read-back alone.
  // Address 0x0220 is 544, the block that holds 556.
  t.panel->answer = [&](const link::Bytes& r) -> std::optional<link::Bytes> {
    const auto before = t.memory.memory;
    auto reply = t.memory.answer(r);
    if (ignoreWrite && r[1] == link::command::MemoryWrite && r[2] == 0x02 && r[3] == 0x20) {
      t.memory.memory = before;
    }
    return reply;
  };
  EXPECT_FALSE(t.rig.transfers->ConfigUploadExecute());
  EXPECT_EQ(t.rig.window.notices,
            (std::vector<std::string>{"O painel não confirmou o bloco 0x0220-0x023F"}));
  EXPECT_EQ(t.rig.window.status(link::StatusPanel::Activity), str(texts::kTryAgain));
  const link::UploadReport& r = t.rig.transfers->planned().lastUpload();
  // Both changed blocks were sent, at 96 and 544, and the one at 96 was confirmed.
  EXPECT_EQ(r.sent, 2);
  EXPECT_EQ(r.verified, 1);
  EXPECT_EQ(t.rig.image[556], edited);  // the image keeps what the user sent
  // The panel's bytes are known from the read-back: the next upload sends that block again.
  ignoreWrite = false;
  t.memory.writes.clear();
  ASSERT_TRUE(t.rig.transfers->ConfigUploadExecute());
  // The block at 96 was read back as sent, so it counts as equal now and is left out.
  EXPECT_EQ(writtenBlocks(t.memory), (std::vector<Block>{{544, 32}}));
  EXPECT_EQ(t.memory.memory[556], edited);
}

// The notice sorts the three changed blocks, at 0x0000, 0x0060 and 0x0220, by how far each one
// got, so that the user knows what the panel may hold.
TEST(ChangedBlocksUpload, AFaultMidUploadSaysWhatWasAndWasNotWritten) {
  struct Case {
    const char* name;
    // Whether to leave this request unanswered, knowing the writes and reads so far
    // (the download made 22 reads).
    std::function<bool(const link::Bytes&, std::size_t writes, std::size_t reads)> drop;
    std::string notice;
    int sent;
  };
  // In the first case one write is on record when the second arrives, so the second and its
  // repeats get no answer and the third block is never sent. In the second case all three writes
  // are done; the first read-back brings the reads from 22 to 23, and from there on they go
  // unanswered.
  const Case cases[] = {
      {"second write unanswered",
       [](const link::Bytes& r, std::size_t writes, std::size_t) {
         return r[1] == link::command::MemoryWrite && writes >= 1;
       },
       str(texts::kWriteFailed) + "\nBlocos enviados, mas não conferidos: 0x0000-0x001F"
                                  "\nBloco sem confirmação do painel: 0x0060-0x007F"
                                  "\nBlocos não enviados: 0x0220-0x023F",
       1},
      {"read-back unanswered after the first",
       [](const link::Bytes& r, std::size_t writes, std::size_t reads) {
         return r[1] == link::command::MemoryRead && writes == 3 && reads > 22;
       },
       str(texts::kWriteFailed) +
           "\nBlocos gravados e conferidos: 0x0000-0x001F"
           "\nBlocos enviados, mas não conferidos: 0x0060-0x007F, 0x0220-0x023F",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    fillPanel(t.memory);
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    for (const std::size_t a : {5, 100, 556}) {
      t.rig.image[a] ^= 0xFF;
    }
    t.drop = [&](const link::Bytes& r) {
      return c.drop(r, t.memory.writes.size(), t.memory.reads.size());
    };
    EXPECT_FALSE(t.rig.transfers->ConfigUploadExecute());
    EXPECT_EQ(t.rig.window.notices, std::vector<std::string>{c.notice});
    const link::UploadReport& r = t.rig.transfers->planned().lastUpload();
    EXPECT_EQ(r.sent, c.sent);
    // Nothing was read back in the first case, and one block in the second.
    EXPECT_LE(r.verified, 1);
    EXPECT_EQ(t.rig.window.status(link::StatusPanel::Activity), str(texts::kTryAgain));
  }
}

TEST(ChangedBlocksUpload, MessagesAndEventCodesSendOnlyTheirChangedBlock) {
  struct Case {
    const char* name;
    std::function<bool(link::BlockTransfers&)> download;
    std::function<bool(link::BlockTransfers&)> upload;
    std::size_t changed;
    Block written;
    std::uint8_t code;
  };
  // Byte 3000 lies in the block 2048 + 29 x 32 = 2976, and 5928 in the block 5888 + 32 = 5920. The
  // event code block keeps its own write command although the one block sent does not start at
  // 5888, because the transfer it belongs to does.
  const Case cases[] = {
      {"messages",
       [](auto& x) { return x.BtnDwnloadMsgsClick(); },
       [](auto& x) { return x.ActSendMessagesExecute(); },
       3000,
       {2976, 32},
       link::command::MemoryWrite},
      {"event codes",
       [](auto& x) { return x.DownCodEveClick(); },
       [](auto& x) { return x.UpCodEvClick(); },
       5888 + 40,
       {5920, 32},
       link::command::EventCodeWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    fillPanel(t.memory);
    ASSERT_TRUE(c.download(*t.rig.transfers));
    t.rig.image[c.changed] ^= 0x11;
    t.memory.reads.clear();
    ASSERT_TRUE(c.upload(*t.rig.transfers));
    EXPECT_EQ(writtenBlocks(t.memory), std::vector<Block>{c.written});
    EXPECT_EQ(readBlocks(t.memory), std::vector<Block>{c.written});
    ASSERT_EQ(t.memory.writes.size(), 1u);
    EXPECT_EQ(t.memory.writes[0][1], c.code);
    EXPECT_EQ(t.memory.memory[c.changed], t.rig.image[c.changed]);
  }
}

TEST(ResumedDownload, ReadsOnlyTheMissingBlocksAndTheCheckBlock) {
  struct Case {
    const char* name;
    bool reconnect;          // the call dropped: a new session to the same panel
    bool reprogram;          // the panel's first block changes before the resume
    bool decline;            // the user reads everything anew
    const char* otherRoute;  // a different panel
    std::vector<Block> reads;
    int offers;
  };
  const auto missing = modemBlocks(320, 672);
  auto with = [](std::vector<Block> a, std::vector<Block> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Block> lastBlock = {{672, 27}};
  const std::vector<Block> all = with(modemBlocks(0, 672), lastBlock);
  const Case cases[] = {
      {"same session", false, false, false, nullptr, with(with(missing, lastBlock), {{0, 32}}), 1},
      {"after a new call", true, false, false, nullptr, with(with(missing, lastBlock), {{0, 32}}),
       1},
      {"reprogrammed", true, true, false, nullptr,
       with(with(with(missing, lastBlock), {{0, 32}}), with(modemBlocks(32, 672), lastBlock)), 1},
      {"declined", true, false, true, nullptr, all, 1},
      {"another panel", true, false, false, "5559999", all, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRig t(true);
    fillPanel(t.memory);
    // The line goes silent after ten blocks.
    bool silent = false;
    t.drop = [&](const link::Bytes& r) {
      if (r[1] == link::command::MemoryRead && t.memory.reads.size() == 10) {
        silent = true;
      }
      return silent;
    };
    EXPECT_FALSE(t.rig.transfers->ConfigDownloadExecute());
    silent = false;
    t.drop = nullptr;
    if (c.reconnect) {
      t.rig.e().CallPanelExecute();
      t.rig.connect(c.otherRoute ? viaPhone(c.otherRoute) : viaPhone());
      ASSERT_TRUE(t.rig.e().session().Connected);
      t.rig.e().SetPanelIdentity(0x10, 0x16);
    }
    if (c.reprogram) {
      t.memory.memory[5] ^= 0xFF;
      t.memory.memory[400] ^= 0xFF;
    }
    t.rig.hooks.resumeAnswer = !c.decline;
    t.rig.image = image::ConfigImage{};
    t.memory.reads.clear();
    t.rig.window.notices.clear();
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    EXPECT_EQ(blocksRead(t.memory, c.reads), c.reads);
    EXPECT_EQ(t.rig.hooks.resumeOffers.size(), static_cast<std::size_t>(c.offers));
    if (c.offers > 0) {
      EXPECT_EQ(t.rig.hooks.resumeOffers[0], "Continuar o download interrompido (10 de 22 blocos)");
    }
    for (std::size_t a = 0; a < 699; ++a) {
      ASSERT_EQ(t.rig.image[a], t.memory.memory[a]) << a;
    }
    EXPECT_TRUE(t.rig.window.notices.empty());
    // Done: nothing is left to continue. (In the same session the blocks whose bytes repeat
    // the one that went unanswered are confirmed: that answer may still come.)
    t.memory.reads.clear();
    ASSERT_TRUE(t.rig.transfers->ConfigDownloadExecute());
    EXPECT_EQ(blocksRead(t.memory, all), all);
  }
}

// Events may be logged into blocks already received while the line is down: after a drop the
// ring is read whole again, then the newest slot.
TEST(ResumedDownload, TheEventRingIsReadWholeAgainAfterADrop) {
  TransferRig t(true);
  fillPanel(t.memory);
  bool silent = false;
  t.drop = [&](const link::Bytes& r) {
    if (r[1] == link::command::MemoryRead && t.memory.reads.size() == 30) {
      silent = true;
    }
    return silent;
  };
  EXPECT_FALSE(t.rig.transfers->EventsDownloadExecute());
  t.drop = nullptr;
  t.memory.reads.clear();
  ASSERT_TRUE(t.rig.transfers->EventsDownloadExecute());
  auto expected = modemBlocks(6144, 8192);
  expected.push_back({1021, 1});
  EXPECT_EQ(blocksRead(t.memory, expected), expected);
  ASSERT_EQ(t.rig.hooks.eventRings.size(), 1u);
  EXPECT_EQ(t.rig.hooks.eventRings[0],
            link::Bytes(t.memory.memory.begin() + 6144, t.memory.memory.end()));
}

}  // namespace
}  // namespace zelvox::test
