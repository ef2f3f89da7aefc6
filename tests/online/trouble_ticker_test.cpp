/*
 * Drives the scrolling trouble list by hand, one Step per refresh, and checks the rows after it. A
 * Step resumes the scan at TroubleScanIndex, stops at the next active trouble, moves the rows up
 * and adds the text at the bottom unless it is still visible. The flags must be expanded before
 * stepping, and the same ticker and rows have to be kept between steps, since the scan position
 * and the visible texts carry over.
 */
#include "online/trouble_ticker.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "online/online_page_state.h"

namespace zelvox::online {
namespace {

using Rows = std::array<std::string, kTroubleRows>;

// The visible row holding `text`, or -1.
int RowOf(const Rows& rows, const std::string& text) {
  for (int row = 0; row < kTroubleVisibleRows; ++row) {
    if (rows[static_cast<std::size_t>(row)] == text) {
      return row;
    }
  }
  return -1;
}

TEST(TroubleTicker, OneTroubleScrollsUpAndComesBackAtTheBottom) {
  TroubleTicker ticker;
  Rows rows;
  std::array<std::uint8_t, kTroubleDataBytes> bytes{};
  bytes[0] = 0x01;  // trouble 0 only
  ticker.ExpandTroubleFlags(bytes);
  const std::string text = "Falta de rede elétrica";

  // Odd refreshes find trouble 0 and scroll; even ones scan the remaining indices and wrap to 0.
  // The text is added again only at refresh 9, after the scroll has pushed it out of row 0.
  const int expectedRows[] = {3, 2, 1, 0, 3};  // refreshes 1, 3, 5, 7, 9
  for (int refresh = 1; refresh <= 9; ++refresh) {
    // Copied before the step so that an even refresh can be shown to leave the rows untouched.
    const Rows before = rows;
    ticker.Step(rows, 0x18);
    if (refresh % 2 == 1) {
      EXPECT_EQ(RowOf(rows, text), expectedRows[refresh / 2]) << "refresh " << refresh;
      int copies = 0;
      for (int row = 0; row < kTroubleVisibleRows; ++row) {
        copies += rows[static_cast<std::size_t>(row)] == text ? 1 : 0;
      }
      EXPECT_EQ(copies, 1) << "refresh " << refresh;
    } else {
      EXPECT_EQ(rows, before) << "refresh " << refresh << " only finishes the pass";
      EXPECT_EQ(ticker.TroubleScanIndex, 0);
    }
  }
}

TEST(TroubleTicker, EmptiesOnlyAfterAFullPassWithoutAFind) {
  TroubleTicker ticker;
  Rows rows;
  std::array<std::uint8_t, kTroubleDataBytes> bytes{};
  bytes[14] = 0x80;  // trouble 119, the last index: the find ends the pass
  ticker.ExpandTroubleFlags(bytes);
  ticker.Step(rows, 0x18);
  EXPECT_EQ(rows[3], "Curto-circuito na zona 18");
  EXPECT_EQ(ticker.TroubleScanIndex, 0);
  // The find counter goes back to zero with the end of the pass. The next pass then starts without
  // a find, which lets it empty the rows.
  EXPECT_EQ(ticker.TroubleFoundCount, 0);

  ticker.ExpandTroubleFlags({});
  ticker.Step(rows, 0x18);
  for (int row = 0; row < kTroubleVisibleRows; ++row) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row)], "") << row;
  }
}

TEST(TroubleTicker, ShowsOneNewTroublePerStepInIndexOrder) {
  TroubleTicker ticker;
  Rows rows;
  std::array<std::uint8_t, kTroubleDataBytes> bytes{};
  bytes[0] = 0x03;  // troubles 0 and 1
  // Trouble n is bit n % 8 of byte n / 8, so bit 1 of byte 5 is 5 * 8 + 1 = 41.
  bytes[5] = 0x02;  // trouble 41
  ticker.ExpandTroubleFlags(bytes);

  ticker.Step(rows, 0x10);
  EXPECT_EQ(rows[3], "Falta de rede elétrica");
  ticker.Step(rows, 0x10);
  EXPECT_EQ(rows[2], "Falta de rede elétrica");
  EXPECT_EQ(rows[3], "Bateria baixa");
  ticker.Step(rows, 0x10);
  EXPECT_EQ(rows[3], "Bateria baixa em sensor da zona 19");
  ticker.Step(rows, 0x10);  // the rest of the pass finds nothing and wraps
  EXPECT_EQ(ticker.TroubleScanIndex, 0);
  EXPECT_EQ(rows[3], "Bateria baixa em sensor da zona 19");
  ticker.Step(rows, 0x10);  // trouble 0 again: already shown in row 0, so not repeated
  EXPECT_EQ(rows[0], "Falta de rede elétrica");
  EXPECT_EQ(rows[1], "Bateria baixa");
  EXPECT_EQ(rows[2], "Bateria baixa em sensor da zona 19");
  // The scroll comes before the search for a visible copy, so the bottom row stays blank when the
  // text is found higher up.
  EXPECT_EQ(rows[3], "");
}

}  // namespace
}  // namespace zelvox::online
