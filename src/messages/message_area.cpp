/*
 * Moves keypad names between the panel image and the rows of the name grids. ShowMessages and
 * UpdateMessages treat each list as a run of equal slots, and the helpers step through that run
 * and convert one slot at a time. The zero-based slot number is also the index into the grid's
 * texts, so both directions must use the same base offset for a list. Reading may enlarge a grid,
 * while writing leaves the grids untouched and fills in for absent rows.
 */
#include "messages/message_area.h"

#include <algorithm>

#include "messages/cp1252.h"
#include "messages/keypad_charset.h"

namespace zelvox::messages {
namespace {

constexpr std::size_t kSlotsInBlock = 16;  // rows 1-16 of every list
constexpr std::size_t kLongListSlots = 64;

// Slots count from 0: slot 17 of the user list lies at 0x0C00 + 17 * 16 = 0x0D10.
std::size_t slotOffset(std::size_t base, std::size_t slot) {
  return base + slot * kMessageSlotSize;
}

// The view points into the grid's own string, so it must be used before the grid changes. An
// absent row gives an empty view, which clears its slot when written.
std::string_view rowText(const NameGrid& g, std::size_t slot) {
  return slot < g.texts.size() ? std::string_view(g.texts[slot]) : std::string_view();
}

// A list short of rows grows to hold every slot; the new rows have no label.
void ensureRows(NameGrid& g, std::size_t rows) {
  if (g.texts.size() < rows)
    g.texts.resize(rows);
  if (g.labels.size() < g.texts.size())
    g.labels.resize(g.texts.size());
}

void showInto(ImageBytes image, NameGrid& g, std::size_t base, std::size_t first,
              std::size_t last) {
  // last is exclusive, so growing to last rows makes every index used below valid.
  ensureRows(g, last);
  for (std::size_t slot = first; slot < last; ++slot) {
    g.texts[slot] = MensagemParaTela(image, slotOffset(base, slot));
  }
}

void updateFrom(const NameGrid& g, MutableImageBytes image, std::size_t base, std::size_t first,
                std::size_t last) {
  for (std::size_t slot = first; slot < last; ++slot) {
    MensagemParaTeclado(image, slotOffset(base, slot), rowText(g, slot));
  }
}

}  // namespace

std::string MensagemParaTela(ImageBytes image, std::size_t offset, std::size_t n) {
  std::string text(n, ' ');
  for (std::size_t i = 0; i < n && offset + i < image.size(); ++i) {
    text[i] = static_cast<char>(screenFromKeypad(image[offset + i]));
  }
  return text;
}

void MensagemParaTeclado(MutableImageBytes image, std::size_t offset, std::string_view text) {
  // The first test keeps the unsigned subtraction from wrapping. A slot that fits only in part is
  // skipped whole.
  if (offset > image.size() || image.size() - offset < kMessageSlotSize)
    return;
  // A 20-character text gives 14 keypad bytes and 2 zeros; "PGM 01" gives 6 and 10.
  const std::size_t length = std::min(text.size(), kNameTextMax);
  for (std::size_t i = 0; i < kMessageSlotSize; ++i) {
    image[offset + i] =
        i < length ? keypadFromScreen(static_cast<std::uint8_t>(text[i])) : std::uint8_t{0};
  }
}

void ShowMessages(ImageBytes image, NameGridTexts& names) {
  // Rows 1-16 of the five loaded lists, then rows 17-64 of zones and users.
  showInto(image, names.SGNameZones, kZoneNamesOffset, 0, kSlotsInBlock);
  showInto(image, names.SGNameUsers, kUserNamesOffset, 0, kSlotsInBlock);
  showInto(image, names.SGNameDevices, kDeviceNamesOffset, 0, kSlotsInBlock);
  showInto(image, names.SGNamePanicSF, kPanicSFNamesOffset, 0, kSlotsInBlock);
  showInto(image, names.SGNameFireSF, kFireSFNamesOffset, 0, kSlotsInBlock);
  showInto(image, names.SGNameZones, kZoneNamesOffset, kSlotsInBlock, kLongListSlots);
  showInto(image, names.SGNameUsers, kUserNamesOffset, kSlotsInBlock, kLongListSlots);
  // Row 65 of the user list: the automatic user.
  ensureRows(names.SGNameUsers, kUserNameRows);
  // The loops above guarantee only 64 user rows, so index 64 needs the extra growth first.
  names.SGNameUsers.texts[kUserNameRows - 1] = MensagemParaTela(image, kAutoUserNameOffset);
}

void UpdateMessages(const NameGridTexts& names, MutableImageBytes image) {
  updateFrom(names.SGNameZones, image, kZoneNamesOffset, 0, kLongListSlots);
  updateFrom(names.SGNameUsers, image, kUserNamesOffset, 0, kLongListSlots);
  updateFrom(names.SGNameDevices, image, kDeviceNamesOffset, 0, kSlotsInBlock);
  updateFrom(names.SGNamePGM, image, kPgmNamesOffset, 0, kSlotsInBlock);
  updateFrom(names.SGNamePanicSF, image, kPanicSFNamesOffset, 0, kSlotsInBlock);
  updateFrom(names.SGNameFireSF, image, kFireSFNamesOffset, 0, kSlotsInBlock);
  MensagemParaTeclado(image, kAutoUserNameOffset, cp1252FromUtf8("Automática"));
}

}  // namespace zelvox::messages
