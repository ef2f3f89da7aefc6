#include "image/grid_labels.h"

namespace zelvox::image {

namespace {

struct SlotLabel {
  int slot;
  std::string_view label;
};

// Slots whose row carries a role instead of the plain slot number.
constexpr std::array<SlotLabel, 6> kSlotLabels{{
    {0, "Master"},
    {59, "59 / PGM1"},
    {60, "60 / PGM2"},
    {61, "Coa\xE7\xE3o"},
    {62, "Instalador"},
    {63, "Config. Remota"},
}};

}  // namespace

std::string passGridLabel(int slot) {
  for (const SlotLabel& l : kSlotLabels) {
    if (l.slot == slot)
      return std::string(l.label);
  }
  return std::to_string(slot);
}

std::string phoneRowLabel(int row) {
  if (row < 1 || row > 8)
    return {};
  return "       " + std::to_string(row);
}

}  // namespace zelvox::image
