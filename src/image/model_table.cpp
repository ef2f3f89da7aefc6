/*
 * Answers questions about a panel model from kPanelModels. The zone and reporting queries go
 * through modelByIndex, whose clamp turns a negative index into row 0 instead of reading outside
 * the table.
 */
#include "image/model_table.h"

#include <algorithm>

namespace zelvox::image {

const PanelModelInfo& modelByIndex(int index) {
  return kPanelModels[static_cast<std::size_t>(std::clamp(index, 0, kModelCount - 1))];
}

std::optional<int> modelIndexForCode(std::uint8_t code) {
  for (const PanelModelInfo& m : kPanelModels) {
    if (m.code == code)
      return m.index;
  }
  return std::nullopt;
}

bool isRestrictedZone(int modelIndex, int zone) {
  const PanelModelInfo& m = modelByIndex(modelIndex);
  // Both ends count: on row 0, zones 11 and 18 are restricted, 10 and 19 are not.
  return zone >= m.restrictedFirst && zone <= m.restrictedLast;
}

std::span<const std::string_view> reportModes(int modelIndex) {
  if (modelByIndex(modelIndex).ipReportModes)
    return kReportModesIP;
  return kReportModesBasic;
}

}  // namespace zelvox::image
