#include "image/editor_sync.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "common/hex_digits.h"
#include "image/codecs.h"
#include "image/grid_labels.h"
#include "image/model_table.h"

namespace zelvox::image {
namespace {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// --- Image map ---------------------------------------------------------------

constexpr std::size_t kUserCodes = 0;
constexpr std::size_t kUserPartitionA = 192;
constexpr std::size_t kUserPartitionB = 200;
constexpr std::size_t kUserArmOnly = 224;
constexpr std::size_t kUserBypass = 232;

constexpr std::size_t kZonePartitionA = 256;
constexpr std::size_t kZonePartitionB = 264;
constexpr std::size_t kZoneFast = 288;
constexpr std::size_t kZoneSmart = 296;
constexpr std::size_t kZoneSilent = 304;
constexpr std::size_t kZoneFlagNA = 312;
constexpr std::size_t kZoneEnabled = 320;
constexpr std::size_t kZoneChime = 529;
// Type bitmaps in the order of the type column's values 1-6.
constexpr std::array<std::size_t, 6> kZoneTypes{328, 336, 344, 352, 360, 368};

constexpr std::size_t kAccount0 = 512;
constexpr std::size_t kAccount1 = 514;
constexpr std::size_t kProtocol1 = 535;
constexpr std::size_t kProtocol2 = 536;
constexpr std::size_t kAutoArmTime = 544;
constexpr std::size_t kDtmfLevel = 547;
constexpr std::size_t kReportMode = 552;
constexpr std::size_t kSensorWiring = 553;
constexpr std::size_t kMaxTriggers = 554;
constexpr std::size_t kEntryTimeA = 556;
constexpr std::size_t kTestTime = 561;
constexpr std::size_t kPgm1Config = 564;
constexpr std::size_t kPgm2Config = 565;
constexpr std::size_t kPhones = 585;
constexpr std::size_t kPhoneSlotSize = 10;
constexpr std::size_t kPhoneDigits = 20;
constexpr std::size_t kOptionFlags = 675;
constexpr std::size_t kEventEnableOpen = 685;
constexpr std::size_t kEventEnableClose = 693;
constexpr int kForcedOpenItem = 2;

constexpr std::size_t kServerFlags = 1164;
constexpr std::size_t kLinkPriority = 1156;
constexpr std::size_t kEthFlags = 1201;
constexpr std::size_t kGprsFlags = 1492;
constexpr std::size_t kGprsFloorByte = 1485;
constexpr std::uint8_t kGprsFloor = 12;

constexpr int kSensorWiringItems = 8;
constexpr int kProtocolItems = 3;
constexpr int kPgmEventItems = 13;
constexpr int kPgmModeItems = 10;
constexpr int kLinkPriorityItems = 4;
constexpr int kMaxTriggersMax = 9;

// --- Field tables ------------------------------------------------------------

struct OptionBit {
  std::size_t offset;
  int bit;
  bool EditorState::*box;
};

constexpr std::array<OptionBit, 38> kOptionBits{{
    {675, 0, &EditorState::ChkBoxPartitioning},
    {675, 1, &EditorState::ChkBoxFastArm},
    {675, 2, &EditorState::ChkBoxBeepOnArmDis},
    {675, 3, &EditorState::CheckBox_AtvOpenZones},
    {675, 4, &EditorState::ChkBoxSenhaSeisDigitos},
    {675, 5, &EditorState::CbAutoAtivPartA},
    {675, 6, &EditorState::CbAutoAtivPartB},
    {675, 7, &EditorState::CbCRemotoClrMem},
    {676, 0, &EditorState::CbSilentPanic_0},
    {676, 1, &EditorState::CbPanic_2},
    {676, 2, &EditorState::CbEmMed_5},
    {676, 3, &EditorState::CbFire_8},
    {676, 4, &EditorState::CbReqManut_Enter},
    {676, 5, &EditorState::CBBackLight},
    {676, 6, &EditorState::CBSirenShowTbl},
    {676, 7, &EditorState::CBMaxTrigByZoneOpening},
    {677, 0, &EditorState::ChkBoxBloqueioReset},
    {677, 1, &EditorState::ChkBoxBloqueioControleRemoto},
    {677, 2, &EditorState::ChkBoxBloqueioTeclado},
    {677, 3, &EditorState::ChkBoxBloqueioAcessoTelefone},
    {677, 4, &EditorState::CBresendtrouble_atv},
    {677, 5, &EditorState::CBDetectLowBatRF},
    {677, 6, &EditorState::CBBlockShowClock},
    {678, 0, &EditorState::ChkBoxSensorCorteSirene},
    {678, 1, &EditorState::ChkBoxSensorCurtoCircuitoSirene},
    {678, 2, &EditorState::ChkBoxSensorCorteLinha},
    {679, 0, &EditorState::ChkBoxCallBack},
    {679, 1, &EditorState::ChkBoxSobrePosSecretEletr},
    {679, 2, &EditorState::ChkBoxRealTimeReport},
    {679, 3, &EditorState::CBBatteryLevel},
    {679, 4, &EditorState::CBBlockRepTblEv},
    {679, 5, &EditorState::CBBlockRepWrongCode},
    {680, 0, &EditorState::ChkBoxSobrecargaAux},
    {680, 1, &EditorState::ChkBoxProblemaBarram},
    {680, 2, &EditorState::ChkBoxProblemaSirene},
    {680, 3, &EditorState::ChkBoxCorteLinha},
    {680, 4, &EditorState::ChkBoxSabotagemFiacao},
    {680, 5, &EditorState::ChkBoxNaoGerarDisparos},
}};

constexpr std::array<OptionBit, 7> kNetworkBits{{
    {kServerFlags, 0, &EditorState::CBIP1enabled},
    {kServerFlags, 1, &EditorState::CBIP2enabled},
    {kServerFlags, 2, &EditorState::RBDNS1},
    {kServerFlags, 3, &EditorState::RBDNS2},
    {kEthFlags, 0, &EditorState::RBDHCPEnabled},
    {kGprsFlags, 0, &EditorState::CBChip1Enabled},
    {kGprsFlags, 1, &EditorState::CBChip2Enabled},
}};
// The SMS and CSD boxes sit in groups that are never shown, so their bits are
// carried as loaded; they are still written from the boxes.
constexpr std::array<OptionBit, 2> kHiddenGprsBits{{
    {kGprsFlags, 3, &EditorState::CBSMSEnabled},
    {kGprsFlags, 4, &EditorState::CBCSDEnabled},
}};

// Spin editors over one plain byte: shown clamped into their range, written as
// the value the editor yields (which is always inside the range).
struct SpinByte {
  std::size_t offset;
  int EditorState::*spin;
  int min;
  int max;
};

constexpr std::array<SpinByte, 10> kSpinBytes{{
    {559, &EditorState::SpinEdit1, 0, 20},
    {kEntryTimeA, &EditorState::SpinEdit2, 0, 255},
    {557, &EditorState::SpinEdit3, 0, 255},
    {558, &EditorState::SpinEdit5, 0, 255},
    {563, &EditorState::SpinEdit4, 10, 255},
    {555, &EditorState::SpinEdit6, 0, 99},
    {560, &EditorState::SpinEdit7, 0, 240},
    {584, &EditorState::SpinEdit_trytocall, 1, 9},
    {546, &EditorState::SpinEdit8, 0, 99},
    {kDtmfLevel, &EditorState::SEDTMFLevel, 0, 2},
}};
constexpr std::array<SpinByte, 3> kNetworkSpinBytes{{
    {1192, &EditorState::SEEthTestTime, 0, 255},
    {1395, &EditorState::SEGPRSTestTime, 0, 255},
    {1484, &EditorState::SEGPRSReconnectionTime, 0, 20},
}};

struct PortField {
  std::size_t offset;
  int EditorState::*spin;
};
constexpr int kPortMin = 1024;
constexpr int kPortMax = 9999;
constexpr std::array<PortField, 2> kPorts{{
    {1028, &EditorState::SEPortaIP1},
    {1074, &EditorState::SEPortaIP2},
}};

struct AddressField {
  std::size_t offset;
  std::string EditorState::*text;
};
constexpr std::array<AddressField, 9> kAddresses{{
    {1024, &EditorState::JvIPAddress1},
    {1070, &EditorState::JvIPAddress2},
    {1171, &EditorState::JvIPLocal},
    {1175, &EditorState::JvIPSubNetMask},
    {1179, &EditorState::JvIPGateway},
    {1183, &EditorState::JvIPDNSServer1},
    {1187, &EditorState::JvIPDNSServer2},
    {1476, &EditorState::JvIPDNSServerPri},
    {1480, &EditorState::JvIPDNSServerSec},
}};

struct TextField {
  std::size_t offset;
  std::size_t width;
  std::string EditorState::*text;
  bool digits;  // SIM PIN (digit text) rather than a padded text
};
constexpr std::array<TextField, 10> kTexts{{
    {1030, 40, &EditorState::EdtDNSDestino1, false},
    {1076, 40, &EditorState::EdtDNSDestino2, false},
    {1222, 16, &EditorState::EdtLoginOperadora1, false},
    {1238, 16, &EditorState::EdtSenhaOperadora1, false},
    {1254, 34, &EditorState::EdtAPNOperadora1, false},
    {1288, 4, &EditorState::MEPINOperadora1, true},
    {1318, 16, &EditorState::EdtLoginOperadora2, false},
    {1334, 16, &EditorState::EdtSenhaOperadora2, false},
    {1350, 34, &EditorState::EdtAPNOperadora2, false},
    {1384, 4, &EditorState::MEPINOperadora2, true},
}};

struct ListField {
  std::size_t offset;
  int EditorState::*selection;
  int items;
};
constexpr std::array<ListField, 2> kProtocolLists{{
    {kProtocol1, &EditorState::RadioGroup2, kProtocolItems},
    {kProtocol2, &EditorState::RadioGroup3, kProtocolItems},
}};

struct PgmField {
  std::size_t offset;
  int EditorState::*event;
  int EditorState::*mode;
};
constexpr std::array<PgmField, 2> kPgms{{
    {kPgm1Config, &EditorState::RadioGroupPGM1, &EditorState::RadioGroupPGM1mode},
    {kPgm2Config, &EditorState::RadioGroupPGM2, &EditorState::RadioGroupPGM2mode},
}};

// --- Small helpers -------------------------------------------------------------

// A list index from a stored byte: an index beyond the list selects its last entry.
int listIndex(int value, int items) {
  return std::min(value, items - 1);
}

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A grid cell read as an integer: blanks around it, an optional sign, digits.
std::optional<long> cellInteger(std::string_view cell) {
  std::string_view s = trim(cell);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (!allDigits(s) || s.size() > 9)
    return std::nullopt;
  long v = 0;
  for (char c : s)
    v = v * 10 + (c - '0');
  return negative ? -v : v;
}

// --- Users (offsets 0-239) ----------------------------------------------------

constexpr std::array<std::size_t, 4> kUserPermissionMaps{kUserPartitionA, kUserPartitionB,
                                                         kUserArmOnly, kUserBypass};

void showUsers(ConstBytes img, EditorState& s) {
  for (int slot = 0; slot < 64; ++slot) {
    auto& row = s.PassGrid[static_cast<std::size_t>(slot + 1)];
    const ConstBytes field = img.subspan(kUserCodes + 3 * static_cast<std::size_t>(slot), 3);
    std::string code;
    for (std::size_t i = 0; i < 6; ++i) {
      const std::uint8_t n = nibbleAt(field, i);
      if (n == 0)
        break;
      code += n == 0xA ? '0' : common::hexDigit(n);
    }
    row[1] = code.substr(0, std::min<std::size_t>(4, code.size()));
    row[6] = code.size() > 4 ? code.substr(4) : std::string();
    row[0] = std::to_string(slot);
    if (slot >= 1 && slot <= 61) {
      for (std::size_t p = 0; p < kUserPermissionMaps.size(); ++p) {
        row[2 + p] = testItemBit(img, kUserPermissionMaps[p], slot) ? "1" : "0";
      }
    }
  }
  for (int slot : {0, 59, 60, 61, 62, 63}) {
    s.PassGrid[static_cast<std::size_t>(slot + 1)][0] = passGridLabel(slot);
  }
}

void updateUsers(const EditorState& s, Bytes img) {
  for (int slot = 0; slot < 64; ++slot) {
    const auto& row = s.PassGrid[static_cast<std::size_t>(slot + 1)];
    const Bytes field = img.subspan(kUserCodes + 3 * static_cast<std::size_t>(slot), 3);
    if (row[1].empty()) {
      std::fill(field.begin(), field.end(), std::uint8_t{0});
      continue;
    }
    std::string t = (row[1] + "0000").substr(0, 4) + (row[6] + "00").substr(0, 2);
    const std::string_view trimmed = trim(t);
    if (allDigits(trimmed)) {
      t = std::string(6 - std::min<std::size_t>(6, trimmed.size()), '0') + std::string(trimmed);
    } else {
      t = "000000";
    }
    for (std::size_t i = 0; i < 3; ++i) {
      const auto hi = static_cast<std::uint8_t>(t[2 * i] - '0');
      const auto lo = static_cast<std::uint8_t>(t[2 * i + 1] - '0');
      field[i] = EncodeDigitPair(static_cast<std::uint8_t>((hi << 4) | lo));
    }
    if (slot >= 1 && slot <= 62) {
      for (std::size_t p = 0; p < kUserPermissionMaps.size(); ++p) {
        const std::optional<long> v = cellInteger(row[2 + p]);
        putItemBit(img, kUserPermissionMaps[p], slot, v.has_value() && *v != 0);
      }
    }
  }
}

// --- Zones (256-375, 529-534, 553-554, 563) --------------------------------------

void showZones(ConstBytes img, EditorState& s, int modelIndex, int zoneCount) {
  for (int z = 1; z <= zoneCount; ++z) {
    auto& row = s.ZonesGrid[static_cast<std::size_t>(z)];
    const bool restricted = isRestrictedZone(modelIndex, z);
    const auto bit = [&](std::size_t base) { return testItemBit(img, base, z); };
    const auto yesNo = [](bool on) { return std::string(on ? "1" : "0"); };
    row[0] = std::to_string(z);
    row[1] = bit(kZonePartitionA) ? "0" : bit(kZonePartitionB) ? "1" : "2";
    row[2] = yesNo(bit(kZoneEnabled));
    row[3] = "0";
    for (std::size_t t = 0; t < kZoneTypes.size(); ++t) {
      if (bit(kZoneTypes[t])) {
        row[3] = std::to_string(t + 1);
        break;
      }
    }
    row[4] = yesNo(bit(kZoneFast) && !restricted);
    row[5] = yesNo(bit(kZoneSmart) && !restricted);
    row[6] = yesNo(bit(kZoneSilent));
    row[7] = yesNo(bit(kZoneFlagNA) && !restricted);
    row[8] = yesNo(bit(kZoneChime));
  }
}

void updateZones(const EditorState& s, Bytes img) {
  const PanelModelInfo& model = modelByIndex(s.RadioGroup_modelo_KVR);
  for (int z = 1; z <= model.zoneCount; ++z) {
    const auto& row = s.ZonesGrid[static_cast<std::size_t>(z)];
    const bool restricted = isRestrictedZone(model.index, z);
    const auto put = [&](std::size_t base, bool on) { putItemBit(img, base, z, on); };
    put(kZonePartitionA, row[1] == "0");
    put(kZonePartitionB, row[1] == "1");
    put(kZoneEnabled, row[2] == "1");
    for (std::size_t t = 0; t < kZoneTypes.size(); ++t) {
      put(kZoneTypes[t], row[3] == std::to_string(t + 1));
    }
    put(kZoneFast, row[4] == "1" && !restricted);
    put(kZoneSmart, row[5] == "1" && !restricted);
    put(kZoneFlagNA, row[7] == "1" && !restricted);
    put(kZoneSilent, row[6] == "1");
    put(kZoneChime, row[8] == "1");
  }
}

// --- Phones (585-674) -----------------------------------------------------------

// Phone nibbles as the grid shows them: 0 ends the number, 0xA is the digit 0,
// 0xB and 0xC are shown as letters but never written, 0xD-0xF are ',', '*', '#'.
constexpr std::array<char, 16> kPhoneChars{'\0', '1', '2', '3', '4', '5', '6', '7',
                                           '8',  '9', '0', 'B', 'C', ',', '*', '#'};
constexpr std::uint8_t kPhonePause = 0xD;

// The nibble written for a character; anything outside the phone character set
// (a blank, a letter) becomes a pause.
std::uint8_t phoneNibble(char c) {
  for (std::uint8_t n = 1; n < kPhoneChars.size(); ++n) {
    if (kPhoneChars[n] == c && n != 0xB && n != 0xC)
      return n;
  }
  return kPhonePause;
}

void showPhones(ConstBytes img, EditorState& s) {
  for (std::size_t k = 1; k <= 9; ++k) {
    const ConstBytes field = img.subspan(kPhones + kPhoneSlotSize * (k - 1), kPhoneSlotSize);
    std::string number;
    for (std::size_t i = 0; i < kPhoneDigits; ++i) {
      const std::uint8_t n = nibbleAt(field, i);
      if (n == 0)
        break;
      number += kPhoneChars[n];
    }
    s.PhonesGrid[k][2] = number;
  }
}

void updatePhones(const EditorState& s, Bytes img) {
  for (std::size_t k = 1; k <= 9; ++k) {
    const Bytes field = img.subspan(kPhones + kPhoneSlotSize * (k - 1), kPhoneSlotSize);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::string& number = s.PhonesGrid[k][2];
    for (std::size_t i = 0; i < std::min(kPhoneDigits, number.size()); ++i) {
      putNibble(field, i, phoneNibble(number[i]));
    }
  }
}

// --- Accounts (512-515) -----------------------------------------------------------

std::string showAccount(ConstBytes img, std::size_t offset) {
  return common::hexPair(DecodeDigitPair(img[offset])) +
         common::hexPair(DecodeDigitPair(img[offset + 1]));
}

// Writes one account pair by pair; false at the first pair that is not hexadecimal.
bool updateAccount(std::string_view text, Bytes img, std::size_t offset) {
  std::array<char, 4> chars{'0', '0', '0', '0'};
  for (std::size_t i = 0; i < chars.size() && i < text.size(); ++i) {
    if (text[i] != ' ')
      chars[i] = text[i];
  }
  for (std::size_t pair = 0; pair < 2; ++pair) {
    const auto hi = common::hexDigitValue(chars[2 * pair]);
    const auto lo = common::hexDigitValue(chars[2 * pair + 1]);
    if (!hi || !lo)
      return false;
    img[offset + pair] = EncodeDigitPair(static_cast<std::uint8_t>((*hi << 4) | *lo));
  }
  return true;
}

UpdateResult invalidAccount(std::string_view field, std::string_view caption) {
  UpdateResult r;
  r.status = UpdateStatus::InvalidAccount;
  r.field = field;
  r.message = "Conta inválida em \"" + std::string(caption) +
              "\": use quatro dígitos hexadecimais (0 a 9, B a F).";
  return r;
}

// --- Option bits and flags -------------------------------------------------------

template <std::size_t N>
void showBits(ConstBytes img, EditorState& s, const std::array<OptionBit, N>& bits) {
  for (const OptionBit& b : bits)
    s.*b.box = TestBit(img[b.offset], b.bit);
}

template <std::size_t N>
void updateBits(const EditorState& s, Bytes img, const std::array<OptionBit, N>& bits) {
  for (const OptionBit& b : bits)
    PutBit(img[b.offset], b.bit, s.*b.box);
}

template <std::size_t N>
void showSpins(ConstBytes img, EditorState& s, const std::array<SpinByte, N>& spins) {
  for (const SpinByte& f : spins)
    s.*f.spin = std::clamp<int>(img[f.offset], f.min, f.max);
}

// The value a spin editor yields: its number limited to the editor's range.
int spinValue(int value, int min, int max) {
  return std::clamp(value, min, max);
}

template <std::size_t N>
void updateSpins(const EditorState& s, Bytes img, const std::array<SpinByte, N>& spins) {
  for (const SpinByte& f : spins) {
    img[f.offset] = static_cast<std::uint8_t>(spinValue(s.*f.spin, f.min, f.max));
  }
}

// Stores a list selection; no selection leaves the byte as it is.
void storeSelection(int selection, std::uint8_t& byte) {
  if (selection >= 0)
    byte = static_cast<std::uint8_t>(selection);
}

// --- Network block (1024-1493) ---------------------------------------------------

void showNetwork(ConstBytes img, EditorState& s) {
  for (const AddressField& f : kAddresses)
    s.*f.text = readIpv4(img, f.offset);
  for (const PortField& f : kPorts) {
    s.*f.spin = std::clamp<int>(readU16(img, f.offset), kPortMin, kPortMax);
  }
  for (const TextField& f : kTexts) {
    s.*f.text = f.digits ? readDigitText(img, f.offset, f.width) : readText(img, f.offset, f.width);
  }
  showBits(img, s, kNetworkBits);
  showBits(img, s, kHiddenGprsBits);
  s.RGEthGPRSPrio = listIndex(img[kLinkPriority], kLinkPriorityItems);
  showSpins(img, s, kNetworkSpinBytes);
}

void updateNetwork(const EditorState& s, Bytes img) {
  for (const AddressField& f : kAddresses)
    writeIpv4(img, f.offset, s.*f.text);
  for (const PortField& f : kPorts) {
    writeU16(img, f.offset, static_cast<std::uint16_t>(spinValue(s.*f.spin, kPortMin, kPortMax)));
  }
  for (const TextField& f : kTexts) {
    if (f.digits) {
      writeDigitText(img, f.offset, f.width, s.*f.text);
    } else {
      writeText(img, f.offset, f.width, s.*f.text);
    }
  }
  updateBits(s, img, kNetworkBits);
  updateBits(s, img, kHiddenGprsBits);
  storeSelection(s.RGEthGPRSPrio, img[kLinkPriority]);
  updateSpins(s, img, kNetworkSpinBytes);
}

TimeOfDay timeAt(ConstBytes img, std::size_t offset) {
  return {img[offset], img[offset + 1]};
}

}  // namespace

void ApplyModelProfile(const ConfigImage& image, EditorState& state) {
  const PanelModelInfo& model = modelByIndex(state.RadioGroup_modelo_KVR);
  EditorPresentation& p = state.presentation;
  p.pgm2Enabled = model.pgm2Enabled;
  p.networkPagesVisible = model.networkBlock;
  p.ChkBoxSobrecargaAuxEnabled = model.auxOverloadEnabled;
  p.RadioGroup4Items = reportModes(model.index);
  const int lastMode = static_cast<int>(p.RadioGroup4Items.size()) - 1;
  if (state.RadioGroup4 > lastMode)
    state.RadioGroup4 = lastMode;
  p.zoneCount = model.zoneCount;
  p.ZonesGridRowCount = model.zoneCount + 1;
  p.SGNameZonesRowCount = model.zoneCount + 1;
  showZones(image.bytes, state, model.index, model.zoneCount);
}

bool FollowPanelModel(const ConfigImage& image, EditorState& state, const PanelSession& session) {
  if (!session.Connected)
    return false;
  const auto index = modelIndexForCode(session.PanelModel);
  if (!index || *index == state.RadioGroup_modelo_KVR)
    return false;
  state.RadioGroup_modelo_KVR = *index;
  ApplyModelProfile(image, state);
  return true;
}

void ApplyFirmwareRules(EditorPresentation& presentation, std::uint8_t panelFirmware) {
  const bool from13 = panelFirmware >= 0x13;
  presentation.CLBEventosHabOpenEnabled = from13;
  presentation.CLBEventosHabCloseEnabled = from13;
  presentation.SEDTMFLevelVisible = from13;
  presentation.onlinePgmSirenVisible = panelFirmware >= 0x12;
}

void ShowEEPROM(ConfigImage& image, EditorState& s, const PanelSession& session) {
  const ConstBytes img = image.bytes;
  s.presentation.firstPageToFront = true;

  if (session.Connected) {
    if (const auto index = modelIndexForCode(session.PanelModel))
      s.RadioGroup_modelo_KVR = *index;
  } else {
    s.RadioGroup_modelo_KVR = listIndex(image.model, kModelCount);
    s.presentation.CLBEventosHabOpenEnabled = true;
    s.presentation.CLBEventosHabCloseEnabled = true;
  }

  s.RadioGroup5 = listIndex(DecodeDigitPair(img[kSensorWiring]), kSensorWiringItems);
  s.presentation.RadioGroup5Enabled = true;
  s.ChkBoxPartitioning = TestBit(img[kOptionFlags], 0);

  ApplyModelProfile(image, s);
  showUsers(img, s);
  showPhones(img, s);

  s.MaskEdit1 = showAccount(img, kAccount0);
  s.MaskEdit2 = showAccount(img, kAccount1);
  showSpins(img, s, kSpinBytes);
  s.CBPeriodicTestTime = isValidTime(img, kTestTime);
  s.DTHoraTestePeriodico = s.CBPeriodicTestTime ? timeAt(img, kTestTime) : TimeOfDay{};

  s.SpinEdit_max_trig = std::min<int>(DecodeDigitPair(img[kMaxTriggers] & 0x0F), kMaxTriggersMax);
  if (!isValidTime(img, kAutoArmTime)) {
    image.bytes[kAutoArmTime] = 0;
    image.bytes[kAutoArmTime + 1] = 0;
  }
  s.Time1 = timeAt(img, kAutoArmTime);

  for (int i = 0; i < kEventsOpenCount; ++i) {
    s.CLBEventosHabOpen[static_cast<std::size_t>(i)] = testIndexBit(img, kEventEnableOpen, i);
  }
  for (int i = 0; i < kEventsCloseCount; ++i) {
    s.CLBEventosHabClose[static_cast<std::size_t>(i)] = testIndexBit(img, kEventEnableClose, i);
  }

  for (const ListField& f : kProtocolLists)
    s.*f.selection = listIndex(img[f.offset], f.items);
  s.RadioGroup4 =
      listIndex(img[kReportMode], static_cast<int>(s.presentation.RadioGroup4Items.size()));

  showBits(img, s, kOptionBits);
  for (const PgmField& f : kPgms) {
    s.*f.event = listIndex(img[f.offset] & 0x0F, kPgmEventItems);
    s.*f.mode = listIndex(img[f.offset] >> 4, kPgmModeItems);
  }

  showNetwork(img, s);
}

UpdateResult UpdateEEPROM(EditorState& s, ConfigImage& image, const PanelSession& session) {
  const Bytes img = image.bytes;

  if (img[kGprsFloorByte] < kGprsFloor)
    img[kGprsFloorByte] = kGprsFloor;
  s.presentation.firstPageToFront = true;
  image.model = modelByIndex(s.RadioGroup_modelo_KVR).index;

  if (s.RadioGroup5 >= 0) {
    img[kSensorWiring] = EncodeDigitPair(static_cast<std::uint8_t>(s.RadioGroup5)) & 0x0F;
  }
  PutBit(img[kOptionFlags], 0, s.ChkBoxPartitioning);

  updateUsers(s, img);
  updatePhones(s, img);

  const bool account0 = updateAccount(s.MaskEdit1, img, kAccount0);
  const bool account1 = account0 && updateAccount(s.MaskEdit2, img, kAccount1);
  // A failed account keeps the editors' texts, so the user sees what to correct.
  if (!account0)
    return invalidAccount("MaskEdit1", "Conta 0");
  if (!account1)
    return invalidAccount("MaskEdit2", "Conta 1");
  s.MaskEdit1 = showAccount(img, kAccount0);
  s.MaskEdit2 = showAccount(img, kAccount1);

  updateSpins(s, img, kSpinBytes);
  // Firmware before 1.2 gets entry times of at least 1 second.
  if (session.PanelFirmware < 0x12) {
    for (std::size_t offset : {kEntryTimeA, kEntryTimeA + 1}) {
      if (img[offset] == 0)
        img[offset] = 1;
    }
  }
  img[kMaxTriggers] = EncodeDigitPair(static_cast<std::uint8_t>(
                          spinValue(s.SpinEdit_max_trig, 0, kMaxTriggersMax))) &
                      0x0F;
  for (const ListField& f : kProtocolLists)
    storeSelection(s.*f.selection, img[f.offset]);
  storeSelection(s.RadioGroup4, img[kReportMode]);

  updateBits(s, img, kOptionBits);
  for (const PgmField& f : kPgms) {
    std::uint8_t& b = img[f.offset];
    if (s.*f.event >= 0)
      b = static_cast<std::uint8_t>((b & 0xF0) | (s.*f.event & 0x0F));
    if (s.*f.mode >= 0)
      b = static_cast<std::uint8_t>((b & 0x0F) | ((s.*f.mode & 0x0F) << 4));
  }

  updateZones(s, img);

  if (s.CBPeriodicTestTime) {
    writeTime(img, kTestTime, s.DTHoraTestePeriodico);
  } else {
    img[kTestTime] = 0xFF;
    img[kTestTime + 1] = 0xFF;
  }
  writeTime(img, kAutoArmTime, s.Time1);

  for (int i = 0; i < kEventsOpenCount; ++i) {
    putIndexBit(img, kEventEnableOpen, i, s.CLBEventosHabOpen[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kEventsCloseCount; ++i) {
    putIndexBit(img, kEventEnableClose, i, s.CLBEventosHabClose[static_cast<std::size_t>(i)]);
  }
  putIndexBit(img, kEventEnableOpen, kForcedOpenItem, true);

  updateNetwork(s, img);
  return {};
}

}  // namespace zelvox::image
