#include "online/zone_cell.h"

namespace zelvox::online {

int ZoneLabelCount(std::uint8_t panelModel) {
  if (panelModel >= kModel518) {
    return 48;
  }
  if (panelModel == kModel510) {
    return 32;
  }
  if (panelModel == kModel508RF) {
    return 24;
  }
  return 9;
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
  if (number > ZoneLabelCount(panelModel)) {
    return cell;
  }
  cell.label = number < 10 ? "0" + std::to_string(number) : std::to_string(number);

  const bool open = ZoneBit(status.ZoneOpenBits, zone);
  const bool violated = ZoneBit(status.ZoneViolatedBits, zone);
  switch (mode) {
    case ZoneDisplayMode::Complete:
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

}  // namespace zelvox::online
