/*
 * Derives the arm selector's items, its selection and the related buttons from the partition
 * layout and the LEDs, and maps the selection to a command mode. The item list is rebuilt on each
 * update before the captions are chosen, since they depend on the selection that remains. Removing
 * partition A moves partition B to index 1, so both the caption and the mode check the item's text
 * there.
 */
#include "online/arm_selector.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelvox::online {
namespace {

constexpr std::size_t kZoneSetBytes = 6;  // 48 zones

// Only the first six of the eight bytes count; bits in the last two do not give a partition zones.
bool AnyZone(const std::array<std::uint8_t, 8>& zoneSet) {
  return std::any_of(zoneSet.begin(), zoneSet.begin() + kZoneSetBytes,
                     [](std::uint8_t byte) { return byte != 0; });
}

// Keeps the selection while it is in range, else selects the last item.
void ClampSelection(OnlinePageState& page) {
  const int count = static_cast<int>(page.RGSelAtvDtvModeItems.size());
  if (page.RGSelAtvDtvModeIndex < 0 || page.RGSelAtvDtvModeIndex >= count) {
    page.RGSelAtvDtvModeIndex = count - 1;
  }
}

// The selection survives by index, not by text: index 2 of three items becomes 1 when only two
// remain.
void SetItems(OnlinePageState& page, std::vector<std::string> items) {
  page.RGSelAtvDtvModeItems = std::move(items);
  ClampSelection(page);
}

void RemoveItem(OnlinePageState& page, std::size_t item) {
  if (item < page.RGSelAtvDtvModeItems.size()) {
    page.RGSelAtvDtvModeItems.erase(page.RGSelAtvDtvModeItems.begin() +
                                    static_cast<std::ptrdiff_t>(item));
    ClampSelection(page);
  }
}

bool SelectedItemIs(const OnlinePageState& page, const char* text) {
  const int index = page.RGSelAtvDtvModeIndex;
  return index >= 0 && index < static_cast<int>(page.RGSelAtvDtvModeItems.size()) &&
         page.RGSelAtvDtvModeItems[static_cast<std::size_t>(index)] == text;
}

const char* Caption(bool armed) {
  return armed ? "Desativar" : "Ativar";
}

}  // namespace

void UpdateArmSelector(const ConfigurationCopies& copies, OnlinePageState& page) {
  const bool anyA = AnyZone(copies.ZonePartitionACopy);
  const bool anyB = AnyZone(copies.ZonePartitionBCopy);
  if (copies.PartitionedCopy) {
    page.RGSelAtvDtvModeEnabled = true;
    SetItems(page, {kArmModeBoth, kArmModePartitionA, kArmModePartitionB});
    // The higher item goes first, so index 1 still means partition A at the second removal. With
    // no zones in either, only "A+B" remains and is selected.
    if (!anyB) {
      RemoveItem(page, 2);
    }
    if (!anyA) {
      RemoveItem(page, 1);
    }
  } else {
    SetItems(page, {kArmModeComplete, kArmModeNight});
    page.RGSelAtvDtvModeEnabled = anyA;
    if (!anyA) {
      page.RGSelAtvDtvModeIndex = 0;
    }
  }

  const bool litA = page.LED_A.lit;
  const bool litB = page.LED_B.lit;
  switch (page.RGSelAtvDtvModeIndex) {
    case 0: {
      // With partitions in use, A lit and B dark counts as not armed: the caption is "Ativar" and
      // clearing triggers stays possible.
      const bool armed = litA && (!copies.PartitionedCopy || litB);
      page.BtnAtvDtv.caption = Caption(armed);
      page.BtnLimparDisparos.enabled = !armed;
      break;
    }
    case 1:
      // Index 1 can be partition A, "Noturno" or, once A is removed, partition B; only the last
      // follows LED B.
      page.BtnAtvDtv.caption = Caption(SelectedItemIs(page, kArmModePartitionB) ? litB : litA);
      break;
    case 2:
      page.BtnAtvDtv.caption = Caption(litB);
      break;
    default:
      break;
  }
}

std::uint8_t ArmModeForSelection(const ConfigurationCopies& copies, const OnlinePageState& page) {
  if (copies.PartitionedCopy && page.RGSelAtvDtvModeIndex == 1 &&
      SelectedItemIs(page, kArmModePartitionB)) {
    return kArmModeB;
  }
  // Elsewhere the index itself is the mode; the clamp turns an absent selection (-1) into 0.
  return static_cast<std::uint8_t>(std::clamp(page.RGSelAtvDtvModeIndex, 0, 2));
}

}  // namespace zelvox::online
