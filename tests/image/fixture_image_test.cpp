// The fixture tests/data/image_regions.kvr (written by image_regions.py beside
// it) holds a value in every region. One load must show them as the editors
// expect, and the write-back must change exactly the normalised bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"

namespace zelvox::image {
namespace {

ConfigImage loadFixture() {
  ConfigImage img;
  const KvrResult r = loadKvr(std::string(ZELVOX_TEST_DATA_DIR) + "/image_regions.kvr", img);
  EXPECT_TRUE(r.ok()) << r.message;
  return img;
}

using Row = std::vector<std::string>;
template <std::size_t N>
Row row(const std::array<std::string, N>& cells) {
  return Row(cells.begin(), cells.end());
}

TEST(FixtureImage, LoadShowsEveryRegion) {
  ConfigImage img = loadFixture();
  EditorState s = defaultEditorState();
  ShowEEPROM(img, s, {});

  EXPECT_EQ(s.RadioGroup_modelo_KVR, 0);
  EXPECT_EQ(s.presentation.zoneCount, 24);

  // Users: label, code 1-4, partition A, B, arm only, bypass, code 5-6.
  EXPECT_EQ(row(s.PassGrid[1]), (Row{"Master", "8306", "", "", "", "", "00"}));
  EXPECT_EQ(row(s.PassGrid[2]), (Row{"1", "1234", "1", "0", "0", "1", "56"}));
  EXPECT_EQ(row(s.PassGrid[3]), (Row{"2", "", "0", "1", "0", "0", ""}));
  EXPECT_EQ(row(s.PassGrid[4]), (Row{"3", "123", "0", "0", "0", "0", ""}));
  EXPECT_EQ(row(s.PassGrid[5]), (Row{"4", "1C23", "0", "0", "0", "0", "45"}));
  EXPECT_EQ(row(s.PassGrid[60]), (Row{"59 / PGM1", "", "0", "0", "0", "0", ""}));
  EXPECT_EQ(row(s.PassGrid[62]), (Row{"Coa\xE7\xE3o", "9999", "0", "0", "1", "0", "99"}));
  EXPECT_EQ(row(s.PassGrid[63]), (Row{"Instalador", "8462", "", "", "", "", "00"}));
  EXPECT_EQ(row(s.PassGrid[64]), (Row{"Config. Remota", "5024", "", "", "", "", "13"}));

  // Zones: number, partition, enabled, type, fast, smart, silent, N/A, chime.
  EXPECT_EQ(row(s.ZonesGrid[1]), (Row{"1", "0", "1", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(row(s.ZonesGrid[2]), (Row{"2", "2", "0", "1", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(row(s.ZonesGrid[3]), (Row{"3", "2", "1", "2", "0", "0", "1", "0", "1"}));
  EXPECT_EQ(row(s.ZonesGrid[15]), (Row{"15", "2", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(row(s.ZonesGrid[19]), (Row{"19", "2", "0", "0", "1", "1", "0", "1", "0"}));
  EXPECT_EQ(row(s.ZonesGrid[24]), (Row{"24", "2", "1", "0", "0", "0", "0", "0", "1"}));

  // Communication.
  EXPECT_EQ(s.MaskEdit1, "1B0F");
  EXPECT_EQ(s.MaskEdit2, "0000");
  EXPECT_EQ(s.RadioGroup2, 1);
  EXPECT_EQ(s.RadioGroup3, 2);  // 5 is beyond the list
  EXPECT_EQ(s.RadioGroup4, 3);  // 6 on a four-entry list
  EXPECT_EQ(s.SEDTMFLevel, 2);
  EXPECT_EQ(s.SpinEdit1, 20);
  EXPECT_EQ(s.SpinEdit7, 240);
  EXPECT_TRUE(s.CBPeriodicTestTime);
  EXPECT_EQ(s.DTHoraTestePeriodico, (TimeOfDay{12, 30}));
  EXPECT_EQ(s.SpinEdit_trytocall, 1);
  EXPECT_EQ(s.PhonesGrid[1][2], "0,*#");
  EXPECT_EQ(s.PhonesGrid[2][2], "1B2");
  EXPECT_EQ(s.PhonesGrid[3][2], "12");
  EXPECT_EQ(s.PhonesGrid[4][2], "");
  EXPECT_EQ(s.PhonesGrid[9][2], "12345678901234567890");

  // Zones page, general page, PGM.
  EXPECT_EQ(s.RadioGroup5, 3);
  EXPECT_TRUE(s.presentation.RadioGroup5Enabled);
  EXPECT_EQ(s.SpinEdit_max_trig, 9);
  EXPECT_EQ(s.SpinEdit4, 10);
  EXPECT_EQ(s.SpinEdit6, 99);
  EXPECT_EQ(s.SpinEdit2, 0);
  EXPECT_EQ(s.SpinEdit3, 45);
  EXPECT_EQ(s.SpinEdit5, 255);
  EXPECT_EQ(s.SpinEdit8, 50);
  EXPECT_EQ(s.Time1, (TimeOfDay{0, 0}));
  EXPECT_EQ(img[544], 0);  // the load repaired the invalid auto-arm time
  EXPECT_EQ(img[545], 0);
  EXPECT_EQ(s.RadioGroupPGM1, 11);
  EXPECT_EQ(s.RadioGroupPGM1mode, 5);
  EXPECT_EQ(s.RadioGroupPGM2, 12);
  EXPECT_EQ(s.RadioGroupPGM2mode, 9);

  // Options 675 = 0xA5, 676 = 0x3C, 677-680 all set.
  const bool expectedOptions[] = {true,  false, true, false, false, true, false, true,
                                  false, false, true, true,  true,  true, false, false};
  const bool shown[] = {
      s.ChkBoxPartitioning,     s.ChkBoxFastArm,   s.ChkBoxBeepOnArmDis, s.CheckBox_AtvOpenZones,
      s.ChkBoxSenhaSeisDigitos, s.CbAutoAtivPartA, s.CbAutoAtivPartB,    s.CbCRemotoClrMem,
      s.CbSilentPanic_0,        s.CbPanic_2,       s.CbEmMed_5,          s.CbFire_8,
      s.CbReqManut_Enter,       s.CBBackLight,     s.CBSirenShowTbl,     s.CBMaxTrigByZoneOpening};
  for (std::size_t i = 0; i < std::size(shown); ++i)
    EXPECT_EQ(shown[i], expectedOptions[i]) << i;
  EXPECT_TRUE(s.CBBlockShowClock && s.ChkBoxSensorCorteLinha && s.CBBlockRepWrongCode &&
              s.ChkBoxNaoGerarDisparos && s.ChkBoxSobrecargaAux);

  // Event lists.
  EXPECT_FALSE(s.CLBEventosHabOpen[2]);
  EXPECT_TRUE(s.CLBEventosHabOpen[9]);
  EXPECT_TRUE(s.CLBEventosHabOpen[39]);
  EXPECT_FALSE(s.CLBEventosHabOpen[38]);
  EXPECT_TRUE(s.CLBEventosHabClose[17]);
  EXPECT_FALSE(s.CLBEventosHabClose[16]);
  EXPECT_FALSE(s.CLBEventosHabClose[24]);

  // Network.
  EXPECT_EQ(s.JvIPAddress1, "192.168.0.10");
  EXPECT_EQ(s.SEPortaIP1, 9009);
  EXPECT_EQ(s.EdtDNSDestino1, "abcdefghijklmnopqrstuvwxyz0123456789wxyz");
  EXPECT_EQ(s.JvIPAddress2, "10.0.0.1");
  EXPECT_EQ(s.SEPortaIP2, 1024);  // 80 is below the range
  EXPECT_EQ(s.EdtDNSDestino2, "abcde");
  EXPECT_EQ(s.RGEthGPRSPrio, 3);
  EXPECT_TRUE(s.CBIP1enabled);
  EXPECT_FALSE(s.CBIP2enabled);
  EXPECT_FALSE(s.RBDNS1);
  EXPECT_TRUE(s.RBDNS2);
  EXPECT_EQ(s.JvIPLocal, "10.1.2.3");
  EXPECT_EQ(s.JvIPSubNetMask, "255.255.255.0");
  EXPECT_EQ(s.JvIPGateway, "10.1.2.254");
  EXPECT_EQ(s.JvIPDNSServer1, "8.8.8.8");
  EXPECT_EQ(s.JvIPDNSServer2, "1.1.1.1");
  EXPECT_EQ(s.SEEthTestTime, 7);
  EXPECT_TRUE(s.RBDHCPEnabled);
  EXPECT_EQ(s.EdtLoginOperadora1, "claro");
  EXPECT_EQ(s.EdtSenhaOperadora1, "senha-secreta-16");
  EXPECT_EQ(s.EdtAPNOperadora1, "claro.com.br");
  EXPECT_EQ(s.MEPINOperadora1, "0000");
  EXPECT_EQ(s.EdtLoginOperadora2, "vivo");
  EXPECT_EQ(s.EdtAPNOperadora2, "zap.vivo.com.br");
  EXPECT_EQ(s.MEPINOperadora2, "1200");
  EXPECT_EQ(s.SEGPRSTestTime, 3);
  EXPECT_EQ(s.JvIPDNSServerPri, "8.8.8.8");
  EXPECT_EQ(s.JvIPDNSServerSec, "8.8.4.4");
  EXPECT_EQ(s.SEGPRSReconnectionTime, 20);
  EXPECT_TRUE(s.CBChip1Enabled && s.CBChip2Enabled && s.CBSMSEnabled && s.CBCSDEnabled);
}

TEST(FixtureImage, WriteBackChangesExactlyTheNormalisedBytes) {
  const ConfigImage file = loadFixture();
  ConfigImage img = file;
  EditorState s = defaultEditorState();
  ShowEEPROM(img, s, {});
  ASSERT_TRUE(UpdateEEPROM(s, img, {}).ok());

  const std::map<std::size_t, std::uint8_t> changed{
      {7, 0x00},    {8, 0x00},                  // slot 2 without a first digit is emptied
      {10, 0x3A},   {11, 0xAA},                 // "123" gains 0 digits
      {12, 0xAA},   {13, 0xAA},   {14, 0xAA},   // a letter makes six 0 digits
      {199, 0xC0},                              // installer permissions come from empty cells
      {264, 0x00},                              // partition A wins
      {368, 0x00},                              // the first type bit wins
      {289, 0x00},  {297, 0x00},  {313, 0x00},  // restricted zone 15
      {514, 0xAA},  {515, 0xAA},                // account digit 0 is stored as 0xA
      {536, 2},                                 // protocol beyond the list
      {544, 0x00},                              // invalid auto-arm time (repaired by the load)
      {552, 3},                                 // reporting mode on a four-entry list
      {554, 0x09},  {555, 99},    {559, 20},    {563, 10},    // clamped numbers
      {565, 0x9C},                                            // PGM 2 indexes beyond their lists
      {584, 1},                                               // dial attempts at least 1
      {595, 0x1D},                                            // phone letter
      {606, 0x00},  {607, 0x00},                              // digits after the end of a number
      {685, 0x04},                                            // opening event 2 forced on
      {1074, 0x04}, {1075, 0x00},                             // port below 1024
      {1079, 'd'},  {1080, 'e'},  {1081, 0x00},               // text without its inner zero
      {1156, 3},                                              // link priority beyond the list
      {1288, '0'},  {1289, '0'},  {1290, '0'},  {1291, '0'},  // PIN of non-digits
      {1386, '0'},  {1387, '0'},                              // PIN filled with '0'
      {1484, 20},   {1485, 12},
  };
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    const auto it = changed.find(i);
    EXPECT_EQ(int(img[i]), int(it == changed.end() ? file[i] : it->second)) << "offset " << i;
  }
  EXPECT_EQ(img.model, 0);
}

}  // namespace
}  // namespace zelvox::image
