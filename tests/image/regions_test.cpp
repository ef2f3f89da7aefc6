// Write-back of single editor changes: each case starts from the default
// configuration, makes one edit and checks that exactly the listed bytes change.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "image/default_image.h"
#include "image/editor_state.h"
#include "image/editor_sync.h"

namespace zelvox::image {
namespace {

using Changes = std::map<std::size_t, std::uint8_t>;

struct EditCase {
  const char* name;
  std::function<void(EditorState&)> edit;
  Changes expected;                                // offset -> new value
  // Runs before the editors are loaded, so a byte set here is in the editors' input and in the
  // baseline alike.
  std::function<void(ConfigImage&)> prepare = {};  // applied to the start image
  int model = 0;
  // Passed to the load and to both write-backs. The last value is the firmware, one nibble per
  // part: with 0x11 (1.1) an entry time of 0 is written as 1, with 0x12 (1.2) it stays 0.
  PanelSession session = {};
  std::function<void(const EditorState&)> after = {};  // checks on the editors
};

// Writes back twice from the same start image, with untouched editors and with the edited ones,
// and compares the results. Bytes named in expected must hold their listed value and the others
// must match the untouched result, so a stray write anywhere fails the case.
void runEditCase(const EditCase& c) {
  SCOPED_TRACE(c.name);
  ConfigImage start = makeDefaultImage();
  start.model = static_cast<std::uint8_t>(c.model);
  if (c.prepare)
    c.prepare(start);

  EditorState s = defaultEditorState();
  ShowEEPROM(start, s, c.session);
  // Comparing with start would blame the edit for what a write-back does anyway, such as raising
  // byte 1485 to 12.
  ConfigImage baseline = start;
  // UpdateEEPROM can rewrite editor text, as when 1b0f comes back as 1B0F, so the baseline pass
  // uses a copy and s stays as loaded.
  EditorState unchanged = s;
  ASSERT_TRUE(UpdateEEPROM(unchanged, baseline, c.session).ok());

  c.edit(s);
  ConfigImage edited = start;
  ASSERT_TRUE(UpdateEEPROM(s, edited, c.session).ok());
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    const auto want = c.expected.find(i);
    const std::uint8_t expected = want == c.expected.end() ? baseline[i] : want->second;
    EXPECT_EQ(int(edited[i]), int(expected)) << "offset " << i;
  }
  if (c.after)
    c.after(s);
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// Row r of PassGrid keeps its code in three bytes from 3 * (r - 1), two digits a byte. Digit 0 is
// stored as nibble A, which keeps it apart from an empty slot of three 0x00 bytes. Permissions
// take one bit per row from row 2 on: row 63 is bit 61 counted from byte 192, hence 0x20 in byte
// 199.
TEST(RegionWriteBack, UsersAndCodes) {
  // Column 6 supplies the last two digits of a code, so 1234 and 56 fill offsets 3 to 5. A
  // permission cell sets its bit for a number other than 0, even 2 or -1.
  const EditCase cases[] = {
      {"two digits and no extension pad with 0 digits",
       [](EditorState& s) { s.PassGrid[2][1] = "12"; },
       {{3, 0x12}, {4, 0xAA}, {5, 0xAA}}},
      {"code with permissions of slot 1",
       [](EditorState& s) { s.PassGrid[2] = {"1", "1234", "1", "0", "1", "2", "56"}; },
       {{3, 0x12}, {4, 0x34}, {5, 0x56}, {192, 0x01}, {224, 0x01}, {232, 0x01}}},
      {"a permission cell that is no number writes 0",
       [](EditorState& s) { s.PassGrid[2] = {"1", "1234", "x", "", "-1", " 0", ""}; },
       {{3, 0x12}, {4, 0x34}, {5, 0xAA}, {224, 0x01}}},
      {"slot without a code keeps its permission bits",
       [](EditorState& s) { s.PassGrid[3][2] = "0"; },
       {},
       [](ConfigImage& img) { img[192] = 0x02; }},
      {"master code permissions are never written",
       [](EditorState& s) { s.PassGrid[1][2] = s.PassGrid[1][3] = "1"; },
       {}},
      {"installer permissions are written although never loaded",
       [](EditorState& s) { s.PassGrid[63][2] = "1"; },
       {{199, 0x20}}},
      {"remote programming password has no permissions",
       [](EditorState& s) { s.PassGrid[64][2] = s.PassGrid[64][5] = "1"; },
       {}},
      {"a code with a letter is stored as six 0 digits",
       [](EditorState& s) { s.PassGrid[6][1] = "1C23"; },
       {{15, 0xAA}, {16, 0xAA}, {17, 0xAA}}},
      {"leading blanks are trimmed before the code is widened",
       [](EditorState& s) { s.PassGrid[6][1] = " 12"; },
       {{15, 0xA1}, {16, 0x2A}, {17, 0xAA}}},
      {"an emptied code clears the slot",
       [](EditorState& s) { s.PassGrid[1][1].clear(); },
       {{0, 0x00}, {1, 0x00}, {2, 0x00}}},
  };
  for (const EditCase& c : cases)
    runEditCase(c);
}

// Zone z is bit (z - 1) % 8 of byte (z - 1) / 8 in a flag block, so zone 19 is 0x04 in the third
// byte: 290 for fast, 298 for smart, 314 for N/A. The six types have blocks eight bytes apart from
// 328, which puts type 6 at 368.
TEST(RegionWriteBack, ZonesAndModelRules) {
  // The model decides which zones take the fast bit. On model 2, zone 24 gets 0x80 at 290, while
  // zone 25 would be bit 0 of 291 and is skipped; on model 0, zone 15 is already refused.
  const EditCase cases[] = {
      {"partition B", [](EditorState& s) { s.ZonesGrid[3][1] = "1"; }, {{264, 0x04}}},
      {"type Incêndio", [](EditorState& s) { s.ZonesGrid[5][3] = "6"; }, {{368, 0x10}}},
      {"unknown type clears all six",
       [](EditorState& s) { s.ZonesGrid[5][3] = "7"; },
       {{328, 0x00}},
       [](ConfigImage& img) { img[328] = 0x10; }},
      {"zone disabled", [](EditorState& s) { s.ZonesGrid[1][2] = "0"; }, {{320, 0xFE}}},
      {"restricted zone 15 on the KVR 508 RF writes no fast bit",
       [](EditorState& s) { s.ZonesGrid[15][4] = s.ZonesGrid[15][5] = s.ZonesGrid[15][7] = "1"; },
       {}},
      {"zone 19 on the KVR 508 RF keeps its fast, smart and N/A bits",
       [](EditorState& s) { s.ZonesGrid[19][4] = s.ZonesGrid[19][5] = s.ZonesGrid[19][7] = "1"; },
       {{290, 0x04}, {298, 0x04}, {314, 0x04}}},
      {"silent and chime",
       [](EditorState& s) { s.ZonesGrid[24][6] = s.ZonesGrid[24][8] = "1"; },
       {{306, 0x80}, {531, 0x80}}},
      {"zones above the KVR 510's 32 are neither shown nor written",
       [](EditorState& s) { s.ZonesGrid[40][1] = "0"; },
       {},
       [](ConfigImage& img) {
         img[260] = img[261] = 0xFF;  // zones 33-48 in partition A
         img[292] = 0x5A;             // fast bits of zones 33-40
       },
       1},
      {"restricted zones on the KVR 518 start at 25",
       [](EditorState& s) { s.ZonesGrid[24][4] = s.ZonesGrid[25][4] = "1"; },
       {{290, 0x80}},
       {},
       2},
      {"trigger limit 9", [](EditorState& s) { s.SpinEdit_max_trig = 9; }, {{554, 0x09}}},
      {"sensor wiring 7", [](EditorState& s) { s.RadioGroup5 = 7; }, {{553, 0x07}}},
      {"smart zone time", [](EditorState& s) { s.SpinEdit4 = 200; }, {{563, 200}}},
  };
  for (const EditCase& c : cases)
    runEditCase(c);
}

// Accounts and phone numbers hold two characters a byte, with 0 as nibble A. An A typed into an
// account shares that nibble, so 1A is shown again as 1000. In a phone number, nibbles D, E and F
// are the pause, * and #, and nibble 0 is an unused position: 1B- becomes 0x1D 0xD0.
TEST(RegionWriteBack, CommunicationAndPhones) {
  // Phone slot n starts at 585 + 10 * (n - 1) and holds 20 characters. A 21st in slot 8 would land
  // at 665, the start of slot 9.
  const EditCase cases[] = {
      {"account 1B0F",
       [](EditorState& s) { s.MaskEdit1 = "1B0F"; },
       {{512, 0x1B}, {513, 0xAF}},
       {},
       0,
       {},
       [](const EditorState& s) { EXPECT_EQ(s.MaskEdit1, "1B0F"); }},
      {"lower case account is shown upper case",
       [](EditorState& s) { s.MaskEdit2 = "1b0f"; },
       {{514, 0x1B}, {515, 0xAF}},
       {},
       0,
       {},
       [](const EditorState& s) { EXPECT_EQ(s.MaskEdit2, "1B0F"); }},
      {"a hex A and empty positions",
       [](EditorState& s) { s.MaskEdit1 = "1A"; },
       {{512, 0x1A}},
       {},
       0,
       {},
       [](const EditorState& s) { EXPECT_EQ(s.MaskEdit1, "1000"); }},
      {"blanks count as 0",
       [](EditorState& s) { s.MaskEdit1 = " 2 3"; },
       {{512, 0xA2}, {513, 0xA3}}},
      {"phone 0,*#",
       [](EditorState& s) { s.PhonesGrid[1][2] = "0,*#"; },
       {{585, 0xAD}, {586, 0xEF}}},
      {"phone blank becomes a pause",
       [](EditorState& s) { s.PhonesGrid[2][2] = "12 34"; },
       {{595, 0x12}, {596, 0xD3}, {597, 0x40}}},
      {"phone letters become a pause",
       [](EditorState& s) { s.PhonesGrid[3][2] = "1B-"; },
       {{605, 0x1D}, {606, 0xD0}}},
      {"21 characters keep the first 20",
       [](EditorState& s) { s.PhonesGrid[8][2] = repeat("1234567890", 2) + "5"; },
       {{655, 0x12},
        {656, 0x34},
        {657, 0x56},
        {658, 0x78},
        {659, 0x9A},
        {660, 0x12},
        {661, 0x34},
        {662, 0x56},
        {663, 0x78},
        {664, 0x9A}}},
      {"hidden slot 9", [](EditorState& s) { s.PhonesGrid[9][2] = "5"; }, {{665, 0x50}}},
      {"shortening a number clears the rest of the slot",
       [](EditorState& s) { s.PhonesGrid[1][2] = "7"; },
       {{585, 0x70}, {586, 0x00}, {594, 0x00}},
       [](ConfigImage& img) {
         // The first, second and last byte of slot 1: if one survived, old digits would follow the
         // new 7.
         img[585] = 0x12;
         img[586] = 0x34;
         img[594] = 0x56;
       }},
      {"protocols, reporting mode, DTMF",
       [](EditorState& s) {
         s.RadioGroup2 = 2;
         s.RadioGroup3 = 1;
         s.RadioGroup4 = 3;
         s.SEDTMFLevel = 2;
       },
       {{535, 2}, {536, 1}, {552, 3}, {547, 2}}},
      {"no selection leaves the byte",
       [](EditorState& s) { s.RadioGroup4 = -1; },
       {},
       [](ConfigImage& img) { img[552] = 2; }},
      {"rings, attempts, test interval",
       [](EditorState& s) {
         s.SpinEdit1 = 20;
         s.SpinEdit_trytocall = 1;
         s.SpinEdit7 = 240;
       },
       {{559, 20}, {584, 1}, {560, 240}}},
      {"periodic test time",
       [](EditorState& s) {
         // The time is stored as plain binary hour and minute; switching the box off puts 0xFF in
         // both bytes.
         s.CBPeriodicTestTime = true;
         s.DTHoraTestePeriodico = {12, 30};
       },
       {{561, 0x0C}, {562, 0x1E}}},
      {"periodic test time off",
       [](EditorState& s) { s.CBPeriodicTestTime = false; },
       {{561, 0xFF}, {562, 0xFF}},
       [](ConfigImage& img) { img[561] = img[562] = 5; }},
  };
  for (const EditCase& c : cases)
    runEditCase(c);
}

// Event item i is bit i % 8 of byte i / 8, counted from 685 for openings and 693 for closings:
// item 39 is bit 7 of 689, item 24 bit 0 of 696.
TEST(RegionWriteBack, OptionsTimersAndOutputs) {
  const EditCase cases[] = {
      {"one option flips one bit", [](EditorState& s) { s.CBBackLight = true; }, {{676, 0x20}}},
      {"options keep the reserved bits",
       [](EditorState& s) {
         // Byte 677 goes from 0xC0 to 0x81: bit 6 is cleared, bit 0 set, bit 7 kept. The other
         // three bytes keep both preset bits and gain one each.
         s.CBBlockShowClock = false;  // 677 bit 6; bit 7 is reserved
         s.ChkBoxBloqueioReset = true;
         s.ChkBoxSensorCorteLinha = true;
         s.CBBlockRepWrongCode = true;
         s.ChkBoxNaoGerarDisparos = true;
       },
       {{677, 0x81}, {678, 0xC4}, {679, 0xE0}, {680, 0xE0}},
       [](ConfigImage& img) { img[677] = img[678] = img[679] = img[680] = 0xC0; }},
      {"entry time 0 on firmware 1.1 is written as 1",
       [](EditorState& s) { s.SpinEdit2 = s.SpinEdit3 = 0; },
       {{556, 1}, {557, 1}},
       {},
       0,
       {true, 0x08, 0x11}},
      {"entry time 0 on firmware 1.2 stays 0",
       [](EditorState& s) { s.SpinEdit2 = 0; },
       {{556, 0}},
       {},
       0,
       {true, 0x08, 0x12}},
      {"entry time 0 offline stays 0", [](EditorState& s) { s.SpinEdit3 = 0; }, {{557, 0}}},
      {"exit, siren, inactivity",
       [](EditorState& s) {
         s.SpinEdit5 = 255;
         s.SpinEdit6 = 99;
         s.SpinEdit8 = 42;
       },
       {{558, 255}, {555, 99}, {546, 42}}},
      {"a spin value outside its range is written as the editor yields it",
       [](EditorState& s) {
         // The write-back limits each value to its own range: 200 becomes 99 at 555, 3 becomes 10
         // at 563 and 0 becomes 1 at 584.
         s.SpinEdit6 = 200;
         s.SpinEdit4 = 3;
         s.SpinEdit_trytocall = 0;
       },
       {{555, 99}, {563, 10}, {584, 1}}},
      {"auto-arm time",
       [](EditorState& s) {
         s.Time1 = {23, 59};
       },
       {{544, 23}, {545, 59}}},
      {"PGM 1 event 11 mode 5",
       [](EditorState& s) {
         // The event is the low nibble and the mode the high one, so event 11 (0xB) and mode 5
         // give 0x5B.
         s.RadioGroupPGM1 = 11;
         s.RadioGroupPGM1mode = 5;
       },
       {{564, 0x5B}}},
      {"PGM 2 is written on the KVR 508 RF too",
       [](EditorState& s) {
         s.RadioGroupPGM2 = 12;
         s.RadioGroupPGM2mode = 9;
         s.ChkBoxSobrecargaAux = true;
       },
       {{565, 0x9C}, {680, 0x01}}},
      {"opening item 39", [](EditorState& s) { s.CLBEventosHabOpen[39] = false; }, {{689, 0x7F}}},
      {"opening item 2 cannot be switched off",
       [](EditorState& s) { s.CLBEventosHabOpen[2] = false; },
       {}},
      {"closing item 24 keeps bits 1-7 of byte 696",
       [](EditorState& s) { s.CLBEventosHabClose[24] = false; },
       {{696, 0xFE}},
       [](ConfigImage& img) { img[696] = 0xFF; }},
  };
  for (const EditCase& c : cases)
    runEditCase(c);
}

// Ports are stored high byte first, addresses as four bytes in reading order. Texts and PINs are
// plain characters in fields of fixed length, so a text must be cut at 40 or 16 bytes to stay out
// of the next field.
TEST(RegionWriteBack, NetworkBlock) {
  const EditCase cases[] = {
      {"port", [](EditorState& s) { s.SEPortaIP1 = 1024; }, {{1028, 0x04}, {1029, 0x00}}},
      {"server by host name keeps the reserved bits",
       [](EditorState& s) {
         s.RBDNS2 = true;
         s.CBIP1enabled = true;
       },
       {{1164, 0xF9}},
       [](ConfigImage& img) { img[1164] = 0xF0; }},
      {"40-character host name has no terminator",
       [](EditorState& s) { s.EdtDNSDestino1 = repeat("abcd", 10); },
       [] {
         // The text fills offsets 1030 to 1069 completely, so its end is known only from the field
         // length.
         Changes c;
         for (std::size_t i = 0; i < 40; ++i)
           c[1030 + i] = static_cast<std::uint8_t>("abcd"[i % 4]);
         return c;
       }()},
      {"a longer text is cut to its field",
       [](EditorState& s) { s.EdtLoginOperadora2 = repeat("x", 20); },
       [] {
         Changes c;
         for (std::size_t i = 0; i < 16; ++i)
           c[1318 + i] = 'x';
         return c;
       }()},
      {"two-digit PIN",
       [](EditorState& s) { s.MEPINOperadora1 = "12"; },
       {{1288, '1'}, {1289, '2'}}},
      {"gateway",
       [](EditorState& s) { s.JvIPGateway = "10.0.0.254"; },
       {{1179, 10}, {1180, 0}, {1181, 0}, {1182, 254}}},
      {"DHCP keeps bits 1-7",
       [](EditorState& s) { s.RBDHCPEnabled = true; },
       {{1201, 0x81}},
       [](ConfigImage& img) { img[1201] = 0x80; }},
      {"chips, SMS and CSD keep bits 2 and 5-7",
       [](EditorState& s) {
         // The four flags are bits 0, 1, 3 and 4, together 0x1B; with the preset 0xE4 they make
         // 0xFF only if nothing was cleared.
         s.CBChip1Enabled = s.CBChip2Enabled = s.CBSMSEnabled = s.CBCSDEnabled = true;
       },
       {{1492, 0xFF}},
       [](ConfigImage& img) { img[1492] = 0xE4; }},
      {"link priority and periods",
       [](EditorState& s) {
         s.RGEthGPRSPrio = 3;
         s.SEEthTestTime = 255;
         s.SEGPRSTestTime = 0;
         s.SEGPRSReconnectionTime = 20;
       },
       {{1156, 3}, {1192, 255}, {1395, 0}, {1484, 20}}},
      {"network fields are written for every model",
       [](EditorState& s) { s.JvIPDNSServerSec = "8.8.4.4"; },
       {{1480, 8}, {1481, 8}, {1482, 4}, {1483, 4}},
       {},
       1},
  };
  for (const EditCase& c : cases)
    runEditCase(c);
}

// The write-back applies this floor to the byte already in the target: 0 and 5 rise to 12, while
// 12 and 200 stay. The editors are never loaded here and are the same each time, so the differing
// results can only come from the image.
TEST(RegionWriteBack, FloorOfByte1485) {
  for (const auto& [before, after] : std::map<int, int>{{0, 12}, {5, 12}, {12, 12}, {200, 200}}) {
    ConfigImage img;
    img[1485] = static_cast<std::uint8_t>(before);
    EditorState s = defaultEditorState();
    ASSERT_TRUE(UpdateEEPROM(s, img, {}).ok());
    EXPECT_EQ(img[1485], after) << before;
  }
}

// A write-back stops at the first bad account and undoes nothing, which leaves the image partly
// written. This test pins the order of its steps, so moving one across the account step in
// UpdateEEPROM breaks it.
TEST(RegionWriteBack, InvalidAccountStopsTheWriteBackAndNamesTheField) {
  ConfigImage start = makeDefaultImage();
  EditorState s = defaultEditorState();
  ShowEEPROM(start, s, {});

  // Edits before and after the account step.
  s.RadioGroup_modelo_KVR = 2;
  s.RadioGroup5 = 3;
  s.PassGrid[2][1] = "4321";
  s.PhonesGrid[1][2] = "99";
  s.SpinEdit6 = 5;
  s.ChkBoxFastArm = true;
  s.ZonesGrid[1][1] = "0";
  s.CLBEventosHabClose[0] = false;
  s.JvIPLocal = "1.2.3.4";
  // G is no hex digit and sits in the second pair, so 12 is stored before the failure.
  s.MaskEdit1 = "12G4";

  ConfigImage img = start;
  img[1485] = 0;
  const UpdateResult r = UpdateEEPROM(s, img, {});
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.status, UpdateStatus::InvalidAccount);
  EXPECT_EQ(r.field, "MaskEdit1");
  EXPECT_NE(r.message.find("Conta 0"), std::string::npos);
  EXPECT_EQ(s.MaskEdit1, "12G4");  // left for the user to correct

  // Written before the accounts.
  EXPECT_EQ(img[1485], 12);
  EXPECT_EQ(img.model, 2);
  EXPECT_EQ(img[553], 0x03);
  EXPECT_EQ(img[3], 0x43);
  EXPECT_EQ(img[585], 0x99);
  // The account is written pair by pair: its first pair went in before the bad one.
  EXPECT_EQ(img[512], 0x12);
  // Not written: the rest of the accounts, timers, options, zones, events and network.
  for (std::size_t at : {513, 514, 555, 675, 256, 693, 1171}) {
    // Compared with start, not with an untouched write-back, because these steps must not have run
    // at all.
    EXPECT_EQ(img[at], start[at]) << "offset " << at;
  }

  // A bad second account leaves the first one written.
  s.MaskEdit1 = "1234";
  s.MaskEdit2 = "ZZ";
  // Without this reset, img would still hold 0x12 at 512 from the failed attempt and could pass
  // that check below unwritten.
  img = start;
  const UpdateResult r2 = UpdateEEPROM(s, img, {});
  EXPECT_EQ(r2.field, "MaskEdit2");
  EXPECT_NE(r2.message.find("Conta 1"), std::string::npos);
  EXPECT_EQ(img[512], 0x12);
  EXPECT_EQ(img[513], 0x34);
  EXPECT_EQ(img[555], start[555]);
}

}  // namespace
}  // namespace zelvox::image
