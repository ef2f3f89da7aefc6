/*
 * Works out what each cell of the zone grid shows, whether the grid has to blink, and a text
 * naming a zone's states. Results depend on the arguments and the model table, with no state kept
 * between calls. Zone numbers on display start at 1 while the bit arrays start at 0, so zone 1 is
 * bit 0.
 */
#include "online/zone_cell.h"

#include "image/model_table.h"

namespace zelvox::online {
namespace {

constexpr int kUnknownModelLabels = 9;

}  // namespace

int ZoneLabelCount(std::uint8_t panelModel) {
  if (const auto index = image::modelIndexForCode(panelModel)) {
    return image::modelByIndex(*index).zoneCount;
  }
  // Codes past the largest known model get every zone, any other code the first nine.
  return panelModel >= kModel518 ? image::kMaxZones : kUnknownModelLabels;
}

// Tells whether the blink phase can matter: open-zones mode ignores it, and the other two use it
// just for violated zones. Violated bits past the model's last labelled zone count too.
bool ZoneGridBlinks(const PanelStatus& status, ZoneDisplayMode mode) {
  if (mode == ZoneDisplayMode::OpenZones) {
    return false;
  }
  for (const std::uint8_t bits : status.ZoneViolatedBits) {
    if (bits != 0) {
      return true;
    }
  }
  return false;
}

ZoneCell DrawZoneCell(int column, int row, const PanelStatus& status, ZoneDisplayMode mode,
                      bool blinkPhase, std::uint8_t panelModel) {
  ZoneCell cell;
  if (column < 0 || column >= kZoneGridColumns || row < 0 || row >= kZoneGridRows) {
    return cell;
  }
  const int zone = kZoneGridColumns * row + column;
  if (zone >= kZoneCount) {
    return cell;  // the two cells past zone 48
  }
  cell.painted = true;
  const int number = zone + 1;
  // Cells past the model's zones keep the default label and highlight, whatever their bits say.
  if (number > ZoneLabelCount(panelModel)) {
    return cell;
  }
  cell.label = number < 10 ? "0" + std::to_string(number) : std::to_string(number);

  const bool open = ZoneBit(status.ZoneOpenBits, zone);
  const bool violated = ZoneBit(status.ZoneViolatedBits, zone);
  switch (mode) {
    case ZoneDisplayMode::Complete:
      // Violated wins over open, so a zone that is both goes dark in the off phase instead of
      // staying lit like one that is merely open.
      cell.highlighted = violated ? blinkPhase : open;
      break;
    case ZoneDisplayMode::OpenZones:
      cell.highlighted = open;
      break;
    case ZoneDisplayMode::ViolatedZones:
      cell.highlighted = violated && blinkPhase;
      break;
  }
  return cell;
}

std::string ZoneSpokenName(int zone, const PanelStatus& status, const ZoneBits& bypassSelection) {
  if (zone < 0 || zone >= kZoneCount) {
    return {};
  }
  const int number = zone + 1;
  std::string name = (number < 10 ? "0" : "") + std::to_string(number) + ": ";
  std::string states;
  auto add = [&states](const char* state) {
    states += (states.empty() ? "" : ", ") + std::string(state);
  };
  // States add up in this fixed order: index 4 with its violated and open bits set gives "05:
  // violada, aberta".
  if (ZoneBit(status.ZoneViolatedBits, zone)) {
    add("violada");
  }
  if (ZoneBit(status.ZoneOpenBits, zone)) {
    add("aberta");
  }
  if (ZoneBit(bypassSelection, zone)) {
    add("anulada");
  }
  return name + (states.empty() ? "normal" : states);
}

}  // namespace zelvox::online
