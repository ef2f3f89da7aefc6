#pragma once

#include <cstdint>
#include <string>

#include "online/online_page_state.h"
#include "online/panel_status.h"

namespace zelvox::online {

// Zone grid DrawGrid1: 10 columns x 5 rows; cell (column c, row r) shows zone 10r + c.
inline constexpr int kZoneGridColumns = 10;
inline constexpr int kZoneGridRows = 5;

// What one cell of the zone grid shows. Highlighted cells are lime text on black, the others
// black text on the grid's background; the label is drawn at the top-left corner in bold,
// size 12. A cell that is not painted is left blank.
struct ZoneCell {
  bool painted = false;
  std::string label;  // empty: no label (and so no highlight)
  bool highlighted = false;

  friend bool operator==(const ZoneCell&, const ZoneCell&) = default;
};

// Zones the grid labels for a panel model code: 24 for 0x08, 32 for 0x10, 48 for 0x18 and
// above, 9 for any other code.
int ZoneLabelCount(std::uint8_t panelModel);

// True when the look of some cell follows the blink phase: a violated zone, in the complete
// or the violated-zones display mode. Otherwise a blink changes nothing on the grid.
bool ZoneGridBlinks(const PanelStatus& status, ZoneDisplayMode mode);

ZoneCell DrawZoneCell(int column, int row, const PanelStatus& status, ZoneDisplayMode mode,
                      bool blinkPhase, std::uint8_t panelModel);

// What a screen reader says of zone z (0-based): its number in two digits and its state,
// whatever the display mode and the blink: "12: violada", "03: aberta", "07: anulada" (in
// the bypass selection), "05: normal"; a zone in several states names each ("03: aberta,
// anulada"). Empty for z outside the 48 zones.
std::string ZoneSpokenName(int zone, const PanelStatus& status, const ZoneBits& bypassSelection);

}  // namespace zelvox::online
