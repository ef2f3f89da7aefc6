#include "link/engine/block_plan.h"

#include <gtest/gtest.h>

#include "link/engine/modem_text.h"

namespace zelvox::link {
namespace {

struct PlanCase {
  std::int32_t length;
  bool tcp;
  BlockPlan expected;  // BlockSize, BlockCount, LastBlockIndex, LastBlockSize
};

TEST(PlanBlocks, CutsRangesIntoFullBlocksAndAShortLastOne) {
  const PlanCase cases[] = {
      {699, false, {32, 22, 21, 27}},    // 21 x 32 + 27 on the modem
      {699, true, {189, 4, 3, 132}},     // 3 x 189 + 132 on TCP
      {187, false, {32, 6, 5, 27}},      // 5 x 32 + 27
      {187, true, {187, 1, 0, 0}},       // one block of 187
      {2048, false, {32, 64, 0, 0}},     // 64 x 32
      {2048, true, {189, 11, 10, 158}},  // 10 x 189 + 158
      {32, false, {32, 1, 0, 0}},        // exactly one block
      {33, false, {32, 2, 1, 1}},        // a block of 32 and a block of 1
      {1, true, {1, 1, 0, 0}},          {470, false, {32, 15, 14, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.tcp ? " tcp" : " modem"));
    const BlockPlan p = PlanBlocks(c.length, c.tcp);
    EXPECT_EQ(p, c.expected);
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < p.BlockCount; ++i) {
      total += p.lengthOf(i);
    }
    EXPECT_EQ(total, c.length);
  }
}

TEST(ModemText, FindsAnswersAcrossReceiveEventsAndForgetsThemOnClear) {
  ModemText t;
  t.append("\r\nRI");
  EXPECT_FALSE(t.contains("RING"));
  t.append("NG\r\n");
  EXPECT_TRUE(t.contains("RING"));
  EXPECT_FALSE(t.contains("CONNECT"));
  t.append("ATQ0V1E0\rOK");  // an echoing modem: the answer is found anywhere
  EXPECT_TRUE(t.contains("OK"));
  EXPECT_TRUE(t.contains("RING"));
  // A long session's bytes do not push earlier answers out.
  for (int i = 0; i < 100000; ++i) {
    t.append(static_cast<std::uint8_t>(0x20 + i % 40));
  }
  EXPECT_TRUE(t.contains("RING"));
  t.clear();
  EXPECT_FALSE(t.contains("RING"));
  EXPECT_FALSE(t.contains("OK"));
  t.append(0x11);
  EXPECT_TRUE(t.contains("\x11"));
}

TEST(ModemText, KeepsTheLineRateTheModemReportsWithItsConnection) {
  struct Case {
    const char* text;
    int rate;
  };
  const Case cases[] = {
      {"\r\nCONNECT 300\r\n", 300},
      {"\r\nCONNECT 1200/REL\r\n", 1200},
      {"\r\nCONNECT\r\n", 0},
      {"\r\nRING\r\n\r\nCONNECT 300\r\n\x02\x01\x90", 300},  // panel bytes after it
      {"\r\nOK\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ModemText t;
    t.append(c.text);
    EXPECT_EQ(t.connectRate(), c.rate);
    t.clear();
    EXPECT_EQ(t.connectRate(), 0);
  }
}

}  // namespace
}  // namespace zelvox::link
