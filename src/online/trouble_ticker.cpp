/*
 * Unpacks the trouble bytes into one flag per trouble and scrolls the active ones through the
 * visible rows. The scan position and found count persist between steps, so successive steps walk
 * the flags in passes; new flags take effect mid-pass without restarting it.
 */
#include "online/trouble_ticker.h"

#include "online/trouble_texts.h"

namespace zelvox::online {

void TroubleTicker::ExpandTroubleFlags(
    const std::array<std::uint8_t, kTroubleDataBytes>& troubleBytes) {
  for (int index = 0; index < kTroubleCount; ++index) {
    TroubleFlags[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(
        (troubleBytes[static_cast<std::size_t>(index / 8)] >> (index % 8)) & 1U);
  }
}

void TroubleTicker::Step(std::array<std::string, kTroubleRows>& rows, std::uint8_t panelModel) {
  constexpr int kBottom = kTroubleVisibleRows - 1;
  for (;;) {
    const int index = TroubleScanIndex < kTroubleCount ? TroubleScanIndex : 0;
    bool shown = false;
    if (TroubleFlags[static_cast<std::size_t>(index)] != 0) {
      for (int row = 0; row < kBottom; ++row) {
        rows[static_cast<std::size_t>(row)] = std::move(rows[static_cast<std::size_t>(row + 1)]);
      }
      rows[kBottom] = TroubleText(index, panelModel);
      // A lone trouble comes round again each pass: its older copy has just moved up a row, so the
      // new one is blanked until the old one leaves the top.
      for (int row = 0; row < kBottom; ++row) {
        if (rows[static_cast<std::size_t>(row)] == rows[kBottom]) {
          rows[kBottom].clear();
          break;
        }
      }
      ++TroubleFoundCount;
      shown = true;
    }
    TroubleScanIndex = static_cast<std::uint8_t>(index + 1);
    if (TroubleScanIndex >= kTroubleCount) {
      TroubleScanIndex = 0;
      // Troubles blanked as duplicates are counted too, so the rows are emptied only when the pass
      // met no active flag.
      if (TroubleFoundCount == 0) {
        for (int row = 0; row < kTroubleVisibleRows; ++row) {
          rows[static_cast<std::size_t>(row)].clear();
        }
      }
      TroubleFoundCount = 0;
      return;
    }
    if (shown) {
      return;
    }
  }
}

}  // namespace zelvox::online
