/*
 * Carries the configuration between the image bytes and the editors, in both directions. Codes,
 * phones and zones are packed as nibbles or one-bit-per-item maps and have their own show and
 * update pairs here; the remaining fields go through the field catalogue. Showing settles the
 * model first, because it fixes how many zone rows are read. Writing runs in stages around the
 * account check, the one step that can stop it, so a rejected account leaves the image partly
 * updated.
 */
#include "image/editor_sync.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "common/hex_digits.h"
#include "common/panel_firmware.h"
#include "common/text.h"
#include "image/codecs.h"
#include "image/field_catalogue.h"
#include "image/grid_labels.h"
#include "image/model_table.h"

namespace zelvox::image {
namespace {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// --- Image map ---------------------------------------------------------------

constexpr std::size_t kUserCodes = 0;
// The 64 codes of 3 bytes end at 192, where these maps begin. Each map has one bit per code slot,
// and 8 bytes cover the 64 slots.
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

// Nine slots of 10 bytes fill 585 to 674; at two digits a byte, a slot holds 20.
constexpr std::size_t kPhones = 585;
constexpr std::size_t kPhoneSlotSize = 10;
constexpr std::size_t kPhoneDigits = 20;
constexpr std::size_t kGprsFloorByte = 1485;
constexpr std::uint8_t kGprsFloor = 12;

// --- Small helpers -------------------------------------------------------------

// A grid cell read as an integer: blanks around it, an optional sign, digits.
std::optional<long> cellInteger(std::string_view cell) {
  std::string_view s = common::trimmed(cell);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Nine digits at most keep the value inside a 32-bit long. " -1 " gives -1, while "", "+" and
  // "1x" give no value, which updateUsers treats as permission off.
  if (s.empty() || !common::allDigits(s) || s.size() > 9)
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
      // A zero nibble ends the code, so the digit 0 is stored as 0xA: nibbles 8, 3, A, 6, 0 read
      // as "8306".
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
  // These slots have labels of their own, which replace the plain number the loop has just put in
  // column 0.
  for (int slot : {0, 59, 60, 61, 62, 63}) {
    s.PassGrid[static_cast<std::size_t>(slot + 1)][0] = passGridLabel(slot);
  }
}

void updateUsers(const EditorState& s, Bytes img) {
  for (int slot = 0; slot < 64; ++slot) {
    const auto& row = s.PassGrid[static_cast<std::size_t>(slot + 1)];
    const Bytes field = img.subspan(kUserCodes + 3 * static_cast<std::size_t>(slot), 3);
    // A slot without a code is zeroed and skipped, so its permission bits stay as the image had
    // them.
    if (row[1].empty()) {
      std::fill(field.begin(), field.end(), std::uint8_t{0});
      continue;
    }
    // Short parts are filled with zeros on the right: "12" with an empty hidden cell becomes
    // "120000".
    std::string t = (row[1] + "0000").substr(0, 4) + (row[6] + "00").substr(0, 2);
    const std::string_view trimmed = common::trimmed(t);
    if (!trimmed.empty() && common::allDigits(trimmed)) {
      // Blanks at the ends are dropped and made up with zeros on the left, so " 123" plus "00"
      // becomes "012300". A blank or letter inside the code turns it all into "000000". Either way
      // six digits remain, which the subtraction of '0' below relies on.
      t = std::string(6 - std::min<std::size_t>(6, trimmed.size()), '0') + std::string(trimmed);
    } else {
      t = "000000";
    }
    for (std::size_t i = 0; i < 3; ++i) {
      const auto hi = static_cast<std::uint8_t>(t[2 * i] - '0');
      const auto lo = static_cast<std::uint8_t>(t[2 * i + 1] - '0');
      // The digits are packed one per nibble before encoding: '8' and '3' are passed as 0x83.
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
    // Partition A wins if both bits are set; "2" means neither is.
    row[1] = bit(kZonePartitionA) ? "0" : bit(kZonePartitionB) ? "1" : "2";
    row[2] = yesNo(bit(kZoneEnabled));
    row[3] = "0";
    // The first map with the zone's bit decides the type, so a zone set at both 336 and 352 shows
    // "2". With no bit set it stays "0", the common type.
    for (std::size_t t = 0; t < kZoneTypes.size(); ++t) {
      if (bit(kZoneTypes[t])) {
        row[3] = std::to_string(t + 1);
        break;
      }
    }
    // On zones the model restricts, fast, smart and the N/A flag show as off whatever the image
    // holds, and updateZones clears them too.
    row[4] = yesNo(bit(kZoneFast) && !restricted);
    row[5] = yesNo(bit(kZoneSmart) && !restricted);
    row[6] = yesNo(bit(kZoneSilent));
    row[7] = yesNo(bit(kZoneFlagNA) && !restricted);
    row[8] = yesNo(bit(kZoneChime));
  }
}

void updateZones(const EditorState& s, Bytes img) {
  const PanelModelInfo& model = modelByIndex(selectedModel(s));
  // Zones above the model's count are not touched, so their bits survive a write under a smaller
  // model.
  for (int z = 1; z <= model.zoneCount; ++z) {
    const auto& row = s.ZonesGrid[static_cast<std::size_t>(z)];
    const bool restricted = isRestrictedZone(model.index, z);
    const auto put = [&](std::size_t base, bool on) { putItemBit(img, base, z, on); };
    put(kZonePartitionA, row[1] == "0");
    put(kZonePartitionB, row[1] == "1");
    put(kZoneEnabled, row[2] == "1");
    // All six maps are written for each zone, so changing the type also clears the old bit. Type
    // "0" matches none and clears them all.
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
  // The search starts at 1 because nibble 0 would end the number. '0' gives 0xA, while 'B' is
  // passed over and becomes a pause, 0xD.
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
    // Clearing first leaves zero nibbles after a shorter number, which end it when read back. A
    // number of 20 digits has no terminator and stops at the slot's size; characters beyond that
    // are dropped.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::string& number = s.PhonesGrid[k][2];
    for (std::size_t i = 0; i < std::min(kPhoneDigits, number.size()); ++i) {
      putNibble(field, i, phoneNibble(number[i]));
    }
  }
}

// --- Accounts (512-515) -----------------------------------------------------------

UpdateResult invalidAccount(std::string_view field, std::string_view caption) {
  UpdateResult r;
  r.status = UpdateStatus::InvalidAccount;
  r.field = field;
  r.message = "Conta inválida em \"" + std::string(caption) +
              "\": use quatro dígitos hexadecimais (0 a 9, B a F).";
  return r;
}

// --- Catalogued fields -----------------------------------------------------------

void showFields(ConfigImage& image, EditorState& s) {
  for (const FieldEntry& e : fieldCatalogue()) {
    // The model is skipped because ShowEEPROM has already settled it, and reading it here would
    // replace a connected panel's model with the image's.
    if (e.codec != FieldCodec::Model)
      showField(e, image, s);
  }
}

void updateFields(const EditorState& s, ConfigImage& image, UpdateStage stage,
                  std::uint8_t panelFirmware) {
  for (const FieldEntry& e : fieldCatalogue()) {
    if (e.stage == stage)
      updateField(e, s, image, panelFirmware);
  }
}

}  // namespace

void ApplyModelProfile(const ConfigImage& image, EditorState& state) {
  const PanelModelInfo& model = modelByIndex(selectedModel(state));
  EditorPresentation& p = state.presentation;
  p.pgm2Enabled = model.pgm2Enabled;
  p.networkPagesVisible = model.networkBlock;
  p.ChkBoxSobrecargaAuxEnabled = model.auxOverloadEnabled;
  p.RadioGroup4Items = reportModes(model.index);
  // Runs after the reporting mode list is replaced, since the selections have to suit the new
  // model's items.
  keepSelectionsInItems(state);
  p.zoneCount = model.zoneCount;
  p.ZonesGridRowCount = model.zoneCount + 1;
  p.SGNameZonesRowCount = model.zoneCount + 1;
  // Zone rows are read again from the image, so grid edits not yet written are lost for the zones
  // shown.
  showZones(image.bytes, state, model.index, model.zoneCount);
}

bool FollowPanelModel(const ConfigImage& image, EditorState& state, const PanelSession& session) {
  if (!session.Connected)
    return false;
  const auto index = modelIndexForCode(session.PanelModel);
  // An unknown model code, or the model already selected, changes nothing and returns false, so
  // the zone grid is not reloaded.
  if (!index || *index == selectedModel(state))
    return false;
  selectModel(state, *index);
  ApplyModelProfile(image, state);
  return true;
}

void ShowEEPROM(ConfigImage& image, EditorState& s, const PanelSession& session) {
  s.presentation.firstPageToFront = true;

  // A connected panel's model takes precedence over the image's. If its code is unknown, the
  // earlier selection stays and the image is still not consulted.
  if (session.Connected) {
    if (const auto index = modelIndexForCode(session.PanelModel))
      selectModel(s, *index);
  } else {
    showField(modelSelectorField(), image, s);
  }
  s.presentation.RadioGroup5Enabled = true;

  // The model's profile first: it decides the zone rows and the reporting modes.
  ApplyModelProfile(image, s);
  showUsers(image.bytes, s);
  showPhones(image.bytes, s);
  showFields(image, s);
}

UpdateResult UpdateEEPROM(EditorState& s, ConfigImage& image, const PanelSession& session) {
  const Bytes img = image.bytes;

  // Raises the byte to at least 12: 5 becomes 12, 20 stays. Done before the account check, so it
  // holds even when the update is rejected.
  if (img[kGprsFloorByte] < kGprsFloor)
    img[kGprsFloorByte] = kGprsFloor;
  s.presentation.firstPageToFront = true;
  updateFields(s, image, UpdateStage::BeforeAccounts, session.PanelFirmware);

  // Codes and phones reach the image before the accounts are checked, so they are kept even if an
  // account then fails.
  updateUsers(s, img);
  updatePhones(s, img);

  // A failed account keeps the editors' texts, so the user sees what to correct;
  // the fields after it keep their previous values.
  for (const FieldEntry& e : fieldCatalogue()) {
    // The first rejected account ends the update: later accounts, the Main fields and the zones
    // are not written.
    if (e.stage == UpdateStage::Accounts && !updateField(e, s, image, session.PanelFirmware))
      return invalidAccount(e.name, e.caption);
  }
  // Only once every account has been accepted are they shown again from the image, so the editors
  // hold the stored form.
  for (const FieldEntry& e : fieldCatalogue()) {
    if (e.stage == UpdateStage::Accounts)
      showField(e, image, s);
  }

  updateFields(s, image, UpdateStage::Main, session.PanelFirmware);
  updateZones(s, img);
  return {};
}

// Passes the image through a temporary set of editors, which brings it to the form the editors
// write: a phone nibble 0xB, for example, comes back as a pause. The status must be checked,
// because a rejected account leaves the image only partly rewritten.
UpdateResult WriteBackForUpload(ConfigImage& image, const PanelSession& session) {
  EditorState state;
  ShowEEPROM(image, state, session);
  return UpdateEEPROM(state, image, session);
}

}  // namespace zelvox::image
