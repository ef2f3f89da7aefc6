#include "image/grid_labels.h"

namespace zelvox::image {

std::string passGridLabel(int slot) {
  switch (slot) {
    case 0:
      return "Master";
    case 59:
      return "59 / PGM1";
    case 60:
      return "60 / PGM2";
    case 61:
      return "Coa\xE7\xE3o";
    case 62:
      return "Instalador";
    case 63:
      return "Config. Remota";
    default:
      return std::to_string(slot);
  }
}

std::string phoneRowLabel(int row) {
  if (row < 1 || row > 8)
    return {};
  return "       " + std::to_string(row);
}

}  // namespace zelvox::image
