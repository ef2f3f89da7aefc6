#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zelvox::image {

// One row of the panel model table. The row's index is the model selector's
// index and the ImageModel byte.
struct PanelModelInfo {
  std::uint8_t index;
  std::uint8_t code;         // model code the panel reports (PanelModel)
  std::string_view caption;  // selector item text
  int zoneCount;             // zones shown and written
  int restrictedFirst;       // zones restrictedFirst..restrictedLast have no fast,
  int restrictedLast;        //   smart or "N/A" attribute
  bool networkBlock;         // network pages shown, block 1024-1493 transferred
  bool pgm2Enabled;          // the second PGM output's event and mode editors enabled
  bool auxOverloadEnabled;   // the auxiliary output overload option enabled
  bool ipReportModes;        // the eight-entry reporting mode list instead of four
};

inline constexpr int kModelCount = 4;
inline constexpr int kMaxZones = 48;

inline constexpr std::array<PanelModelInfo, kModelCount> kPanelModels{{
    {0, 0x08, "KVR 508 RF", 24, 11, 18, false, false, false, false},
    {1, 0x10, "KVR 510", 32, 17, 48, false, true, true, false},
    {2, 0x18, "KVR 518", 48, 25, 48, false, true, true, false},
    {3, 0x1E, "KVR 518 NE ", 48, 25, 48, true, true, true, true},
}};

// The model selector's items, in index order.
inline constexpr std::array<std::string_view, kModelCount> kModelCaptions{
    kPanelModels[0].caption, kPanelModels[1].caption, kPanelModels[2].caption,
    kPanelModels[3].caption};

// Reporting mode lists (the items of the "Modo de Reportagem" selector).
inline constexpr std::array<std::string_view, 4> kReportModesBasic{"Desabilitado", "Regular",
                                                                   "Split", "Duplo"};
inline constexpr std::array<std::string_view, 8> kReportModesIP{
    "Desabilitado",   "Regular telefone/IP", "Split telefone",
    "Duplo telefone", "Regular IP/telefone", "Split IP",
    "Duplo IP",       "Duplo IP/telelefone"};

// The table row for a selector index; an index above the last row gives the last row.
const PanelModelInfo& modelByIndex(int index);
// The selector index of a reported model code; empty for an unknown code.
std::optional<int> modelIndexForCode(std::uint8_t code);
// True when zone z (1-based) has no fast, smart and "N/A" attribute on the model.
bool isRestrictedZone(int modelIndex, int zone);
// The reporting mode list of the model.
std::span<const std::string_view> reportModes(int modelIndex);

}  // namespace zelvox::image
