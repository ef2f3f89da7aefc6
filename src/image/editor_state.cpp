/*
 * Builds the editor contents of a fresh start without reading an image. Fixed grid texts and the
 * factory codes go in first, then the checked event lists and name grids; the presentation flags
 * come last, derived from the model the selector holds by default.
 */
#include "image/editor_state.h"

#include <cstddef>

#include "image/field_catalogue.h"
#include "image/grid_labels.h"
#include "image/model_table.h"

namespace zelvox::image {
namespace {

// Splits a code into the grid's code cell (digits 1-4) and hidden cell (5-6).
void putCode(EditorState& s, int slot, std::string_view code, std::string_view extension) {
  auto& row = s.PassGrid[static_cast<std::size_t>(slot + 1)];
  row[1] = std::string(code.substr(0, 4));
  row[6] = std::string(extension);
}

}  // namespace

EditorState defaultEditorState(const FactoryCodes& codes) {
  EditorState s;
  for (int c = 0; c < kPassGridCols; ++c)
    s.PassGrid[0][c] = std::string(kPassGridHeaders[c]);
  for (int slot = 0; slot < 64; ++slot)
    s.PassGrid[slot + 1][0] = passGridLabel(slot);
  // Only the headers are filled. The zone cells stay empty, and updateZones turns an empty cell
  // into cleared bits.
  for (int c = 0; c < kZonesGridCols; ++c)
    s.ZonesGrid[0][c] = std::string(kZonesGridHeaders[c]);
  for (int c = 0; c < kPhonesGridCols; ++c) {
    s.PhonesGrid[0][c] = std::string(kPhonesGridHeaders[c]);
  }
  for (int row = 1; row <= 8; ++row) {
    s.PhonesGrid[row][0] = phoneRowLabel(row);
    s.PhonesGrid[row][1] = std::string(kPhoneFunctions[static_cast<std::size_t>(row - 1)]);
  }

  putCode(s, 0, codes.masterCode, "00");
  putCode(s, 62, codes.installerCode, "00");
  const std::string_view password = codes.accessPassword;
  // "502413" becomes "5024" in the visible cell and "13" in the hidden one. The size check keeps
  // substr from throwing on a password shorter than four characters.
  putCode(s, 63, password.substr(0, 4), password.size() > 4 ? password.substr(4, 2) : "");

  checkEveryListBox(s);
  s.names = messages::initialNameGridTexts();

  const PanelModelInfo& model = modelByIndex(selectedModel(s));
  s.presentation.zoneCount = model.zoneCount;
  s.presentation.ZonesGridRowCount = model.zoneCount + 1;
  s.presentation.SGNameZonesRowCount = model.zoneCount + 1;
  s.presentation.pgm2Enabled = model.pgm2Enabled;
  s.presentation.networkPagesVisible = model.networkBlock;
  s.presentation.ChkBoxSobrecargaAuxEnabled = model.auxOverloadEnabled;
  s.presentation.RadioGroup4Items = reportModes(model.index);
  return s;
}

}  // namespace zelvox::image
