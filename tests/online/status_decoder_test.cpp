/*
 * Feeds raw reply data, without length, command or checksum, to the three decoders and checks the
 * PanelStatus and page state they fill. The status decoder also reads the queued requests, to
 * decide which buttons may come back, and takes the decimal separator as an argument. The output
 * decoder depends on the model, since the output bits differ between models. Replies that are too
 * short are decoded as if filled up with zeros.
 */
#include "online/status_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "online/online_page_state.h"
#include "online/online_requests.h"
#include "online/panel_status.h"

namespace zelvox::online {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The tests change single bytes of this full 25-byte reply, so a new value here also changes the
// texts they expect.
Bytes StatusReply() {
  // Model 0x10, firmware 1.2, partition A armed, zones 1 and 48 open, zone 9 violated,
  // supply 840, battery 0x0370, clock 07:05 3/9/2012.
  Bytes d(25, 0);
  d[0] = 0x10;
  d[1] = 0x12;
  d[2] = 0x01;
  d[3] = 0x01;   // open, zones 1-8
  d[6] = 0x01;   // violated, zones 9-16
  // Zone 48 has index 47, which is bit 7 of the sixth byte of open zones.
  d[13] = 0x80;  // open, zones 41-48: zone 48
  d[15] = 0xFF;  // not used
  // The high byte comes first: 0x03 * 256 + 0x48 = 768 + 72 = 840. The battery value is built the
  // same way, 768 + 112 = 880.
  d[16] = 0x03;
  d[17] = 0x48;  // 840
  d[18] = 0x03;
  d[19] = 0x70;  // 880
  d[20] = 7;
  d[21] = 5;
  d[22] = 3;
  d[23] = 9;
  d[24] = 12;
  return d;
}

TEST(DecodeStatusReply, FillsTheStatusAndEveryLabel) {
  PanelStatus status;
  OnlinePageState page;
  // Both buttons start disabled, so finding them enabled below proves that the decoder did it.
  page.BtnAtvDtv.enabled = false;
  page.Button4.enabled = false;
  DecodeStatusReply(StatusReply(), OnlineRequests{}, ",", status, page);

  EXPECT_TRUE(status.PartitionAArmed);
  EXPECT_FALSE(status.PartitionBArmed);
  EXPECT_TRUE(ZoneBit(status.ZoneOpenBits, 0));
  EXPECT_TRUE(ZoneBit(status.ZoneOpenBits, 47));
  EXPECT_EQ(status.ZoneOpenBits[5], 0x80);  // zone 48 is bit 7 of byte 5
  EXPECT_TRUE(ZoneBit(status.ZoneViolatedBits, 8));
  EXPECT_FALSE(ZoneBit(status.ZoneViolatedBits, 0));
  EXPECT_EQ(status.SupplyRaw, 840);
  EXPECT_EQ(status.BatteryRaw, 880);

  EXPECT_EQ(page.Label23, "Modelo: KVR 510");
  EXPECT_EQ(page.Label24, "Versão: 1.2");
  EXPECT_EQ(page.Label4, "Tensão da Fonte: 13,79V");
  EXPECT_EQ(page.Label5, "Tensão da Bateria: 14,45V");
  // Hour and minute are padded to two digits, day and month are not. The year byte 12 is counted
  // from 2000.
  EXPECT_EQ(page.Label19, "Horário do painel: 07:05");
  EXPECT_EQ(page.Label20, "Data do painel: 3/9/2012");
  EXPECT_EQ(page.Label2, "Partição A");
  EXPECT_EQ(page.Label3, "Partição B");
  EXPECT_TRUE(page.LED_A.visible && page.LED_A.lit);
  EXPECT_TRUE(page.LED_B.visible);
  EXPECT_FALSE(page.LED_B.lit);
  EXPECT_TRUE(page.BtnAtvDtv.enabled);
  EXPECT_TRUE(page.Button4.enabled);
}

TEST(DecodeStatusReply, PartitionLedsFollowByteTwo) {
  struct Case {
    std::uint8_t d2;
    bool a;
    bool b;
  };
  // Bit 0 is partition A and bit 1 is partition B. 0xFC sets all the other bits and must light
  // neither.
  for (const Case c : {Case{0x00, false, false}, Case{0x01, true, false}, Case{0x02, false, true},
                       Case{0x03, true, true}, Case{0xFC, false, false}}) {
    Bytes data = StatusReply();
    data[2] = c.d2;
    PanelStatus status;
    OnlinePageState page;
    DecodeStatusReply(data, OnlineRequests{}, ",", status, page);
    EXPECT_EQ(page.LED_A.lit, c.a) << int(c.d2);
    EXPECT_EQ(page.LED_B.lit, c.b) << int(c.d2);
  }
}

TEST(DecodeStatusReply, TheVoltageFactorFollowsTheReportedModel) {
  Bytes data = StatusReply();
  data[0] = 0x1E;
  PanelStatus status;
  OnlinePageState page;
  DecodeStatusReply(data, OnlineRequests{}, ".", status, page);
  // The raw value is still 880, which gave 14,45 for model 0x10. This model has a smaller factor,
  // about 0.0149 V a step instead of 0.0164.
  EXPECT_EQ(page.Label5, "Tensão da Bateria: 13.13V");
  EXPECT_EQ(page.Label23, "Modelo: KVR 518 NE");
}

// A status reply that arrives before the request has been taken must not enable the button, or the
// user could queue the same command again.
TEST(DecodeStatusReply, QueuedArmOrClockKeepsItsButtonDisabled) {
  OnlineRequests queued;
  queued.ArmRequest = true;
  queued.ClockRequest = true;
  PanelStatus status;
  OnlinePageState page;
  page.BtnAtvDtv.enabled = false;
  page.Button4.enabled = false;
  DecodeStatusReply(StatusReply(), queued, ",", status, page);
  EXPECT_FALSE(page.BtnAtvDtv.enabled);
  EXPECT_FALSE(page.Button4.enabled);
}

TEST(DecodeStatusReply, MissingBytesOfAShortReplyDecodeAsZero) {
  PanelStatus status;
  // Leftovers of an earlier reply; they must turn to zero and not survive a reply that lacks their
  // bytes.
  status.ClockHour = 9;
  status.SupplyRaw = 1;
  OnlinePageState page;
  const Bytes shortReply = {0x18, 0x13, 0x03};
  DecodeStatusReply(shortReply, OnlineRequests{}, ",", status, page);
  EXPECT_TRUE(status.PartitionAArmed && status.PartitionBArmed);
  EXPECT_EQ(status.ClockHour, 0);
  EXPECT_EQ(status.SupplyRaw, 0);
  EXPECT_EQ(page.Label20, "Data do painel: 0/0/2000");
  EXPECT_EQ(page.Label4, "Tensão da Fonte: 0,00V");

  // Even an empty reply is decoded: the model byte reads as 0, which has a label of its own.
  DecodeStatusReply({}, OnlineRequests{}, ",", status, page);
  EXPECT_EQ(page.Label23, "Modelo: KVR 500");
}

TEST(DecodeOutputReply, LightsAndButtonsByModel) {
  struct Case {
    std::uint8_t model;
    std::uint8_t bits;
    bool siren;
    bool pgm1;
    bool pgm2;
    const char* pgm1Caption;
    const char* pgm2Caption;
  };
  // Bit 2 is the siren for all models here. Models 0x18 and 0x1E have PGM 1 on bit 6 and PGM 2 on
  // bit 5, so 0x64 = 0x40 + 0x20 + 0x04 lights all three.
  const Case cases[] = {
      {0x18, 0x00, false, false, false, "Liga PGM 1", "Liga PGM 2"},
      {0x18, 0x04, true, false, false, "Liga PGM 1", "Liga PGM 2"},
      {0x18, 0x40, false, true, false, "Desliga PGM 1", "Liga PGM 2"},
      {0x18, 0x20, false, false, true, "Liga PGM 1", "Desliga PGM 2"},
      {0x1E, 0x64, true, true, true, "Desliga PGM 1", "Desliga PGM 2"},
      // The 508 RF has PGM 1 on bit 5 and no PGM 2; bit 6 means nothing there.
      {0x08, 0x20, false, true, false, "Desliga PGM 1", "Liga PGM 2"},
      {0x08, 0x40, false, false, false, "Liga PGM 1", "Liga PGM 2"},
  };
  for (const Case& c : cases) {
    PanelStatus status;
    OnlinePageState page;
    // All three start disabled, so a button the decoder doesn't touch can be told from one it
    // enables.
    page.BtnPGM1.enabled = page.BtnPGM2.enabled = page.BtnSirene.enabled = false;
    DecodeOutputReply(Bytes{c.bits}, c.model, status, page);
    SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " bits " << int(c.bits));
    EXPECT_EQ(status.OutputBits, c.bits);
    EXPECT_EQ(page.JvLEDSirene.lit, c.siren);
    EXPECT_EQ(page.BtnSirene.enabled, c.siren);  // can only switch the siren off
    EXPECT_EQ(page.JvLEDPGM1.lit, c.pgm1);
    EXPECT_EQ(page.BtnPGM1.caption, c.pgm1Caption);
    EXPECT_TRUE(page.BtnPGM1.enabled);
    EXPECT_EQ(page.JvLEDPGM2.lit, c.pgm2);
    EXPECT_EQ(page.BtnPGM2.caption, c.pgm2Caption);
    EXPECT_EQ(page.BtnPGM2.enabled, c.model != 0x08);  // untouched on the 508 RF
  }
}

TEST(DecodeTroubleReply, CopiesFifteenBytesAndZeroFillsAShortOne) {
  PanelStatus status;
  // Five bytes more than the status holds; the surplus must be ignored.
  Bytes data(20, 0);
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>(i + 1);
  }
  DecodeTroubleReply(data, status);
  EXPECT_EQ(status.TroubleBytes[0], 1);
  EXPECT_EQ(status.TroubleBytes[14], 15);

  // The array still holds 1 to 15 from the first call, so the zeros below show that the old values
  // were overwritten.
  DecodeTroubleReply(Bytes{0xAA}, status);
  EXPECT_EQ(status.TroubleBytes[0], 0xAA);
  EXPECT_EQ(status.TroubleBytes[1], 0);
  EXPECT_EQ(status.TroubleBytes[14], 0);
}

}  // namespace
}  // namespace zelvox::online
