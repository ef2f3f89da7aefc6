/*
 * Compares built panel requests with fixed bytes, then probes the argument limits, the largest
 * packets and the command table. A request is the length L, the command code and the data; it has
 * no checksum until withChecksum adds one, and buildDataFrame wraps the result of that. The
 * parameterized test also looks up each request's code, so builders and table have to agree on the
 * data length.
 */
#include "link/panel_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "link/checksum.h"
#include "link/relay_frame.h"
#include "link/serial_framing.h"

namespace zelvox::link {
namespace {

struct RequestCase {
  std::string name;
  Bytes built;
  Bytes expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << c.name;
}

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, BuildsTheDocumentedBytes) {
  const RequestCase& c = GetParam();
  EXPECT_EQ(c.built, c.expected);
  ASSERT_GE(c.built.size(), 2U);
  EXPECT_EQ(c.built[0], c.built.size() - 1) << "L counts the code and the data";
  const CommandInfo* info = findCommand(c.built[1]);
  ASSERT_NE(info, nullptr);
  // Without L and the code, the data length remains: 0 for ping, 1 for arm.
  if (info->dataLength != kVariableLength) {
    EXPECT_EQ(static_cast<int>(c.built.size()) - 2, info->dataLength) << info->name;
  }
}

Bytes memoryWrite() {
  const Bytes mirror{0xA1, 0xA2, 0xA3};  // two bytes counted, one carried beyond the count
  // The count byte is one less than the bytes given, so three bytes send 0x02, and L is 1 code + 2
  // address + 1 count + 3 data = 7. Address 672 goes out high byte first as 0x02, 0xA0.
  return *memoryWriteRequest(command::MemoryWrite, 672, mirror);
}

// Optional results are unwrapped while the parameters are built, before a test body runs, so these
// rows need arguments that the builders accept.
INSTANTIATE_TEST_SUITE_P(
    Link, Requests,
    ::testing::Values(
        RequestCase{"ping", pingRequest(), {0x01, 0x10}},
        // Password 102030 as digit pairs 0x1A 0x2A 0x3A (a zero digit is the nibble 0xA).
        RequestCase{
            "login", loginRequest({0x1A, 0x2A, 0x3A}), {0x05, 0x11, 0x1A, 0x2A, 0x3A, 0x30}},
        RequestCase{"memory_read", *memoryReadRequest(1024, 189), {0x04, 0x12, 0x04, 0x00, 189}},
        RequestCase{
            "memory_write", memoryWrite(), {0x07, 0x13, 0x02, 0xA0, 0x02, 0xA1, 0xA2, 0xA3}},
        RequestCase{"event_code_write",
                    *memoryWriteRequest(command::EventCodeWrite, 5888, Bytes{0x55, 0x66}),
                    {0x06, 0x1A, 0x17, 0x00, 0x01, 0x55, 0x66}},
        RequestCase{"trouble", troubleRequest(), {0x01, 0x14}},
        RequestCase{"logout", logoutRequest(), {0x01, 0x15}},
        RequestCase{"arm", armRequest(0x03), {0x02, 0x16, 0x03}},
        RequestCase{"status", statusRequest(), {0x01, 0x17}},
        RequestCase{"clock",
                    *clockRequest({2026, 12, 22, 9, 5, 59}),
                    {0x07, 0x18, 0x26, 0x12, 0x22, 0x09, 0x05, 0x59}},
        RequestCase{"output", outputRequest(output_command::Pgm1), {0x02, 0x19, 0x60}},
        RequestCase{"bypass",
                    bypassRequest({0x01, 0x00, 0x80, 0x00, 0x00, 0xFF}),
                    {0x07, 0x1B, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF}},
        RequestCase{"clear_triggers", clearTriggersRequest(), {0x01, 0x1C}}),
    [](const auto& info) { return info.param.name; });

TEST(Requests, RefusesArgumentsThatCannotBeSent) {
  const Bytes block(190, 0x00);
  EXPECT_TRUE(memoryWriteRequest(command::MemoryWrite, 0, block).has_value());
  EXPECT_FALSE(memoryWriteRequest(command::MemoryWrite, 0, Bytes(191, 0x00)).has_value());
  EXPECT_FALSE(memoryWriteRequest(command::MemoryWrite, 0, Bytes{}).has_value());
  EXPECT_FALSE(memoryWriteRequest(command::MemoryRead, 0, block).has_value());
  EXPECT_FALSE(memoryWriteRequest(command::MemoryWrite, 8192, block).has_value());
  EXPECT_FALSE(memoryReadRequest(8192, 1).has_value());
  EXPECT_TRUE(memoryReadRequest(8191, 1).has_value());

  struct ClockCase {
    PanelClockSetting clock;
    bool valid;
  };
  // The accepted rows are the two ends of the range; each refused row puts one field just outside
  // it. The year is sent as two digits, so 2100 would look like 2000.
  for (const ClockCase& c :
       {ClockCase{{2000, 1, 1, 0, 0, 0}, true}, ClockCase{{2099, 12, 31, 23, 59, 59}, true},
        ClockCase{{1999, 6, 1, 0, 0, 0}, false}, ClockCase{{2100, 6, 1, 0, 0, 0}, false},
        ClockCase{{2026, 13, 1, 0, 0, 0}, false}, ClockCase{{2026, 1, 0, 0, 0, 0}, false},
        ClockCase{{2026, 1, 1, 24, 0, 0}, false}, ClockCase{{2026, 1, 1, 0, 60, 0}, false},
        ClockCase{{2026, 1, 1, 0, 0, 60}, false}}) {
    EXPECT_EQ(clockRequest(c.clock).has_value(), c.valid)
        << c.clock.year << "-" << c.clock.month << "-" << c.clock.day << " " << c.clock.hour << ":"
        << c.clock.minute << ":" << c.clock.second;
  }
  // Each decimal digit fills one nibble, so 23 becomes 0x23 and not 0x17; 100 would need a third
  // nibble.
  EXPECT_EQ(packedBcd(23), std::optional<std::uint8_t>(0x23));
  EXPECT_EQ(packedBcd(5), std::optional<std::uint8_t>(0x05));
  EXPECT_FALSE(packedBcd(100).has_value());
}

// The largest packets of a TCP transfer still fit the one-byte length fields of packet and
// frame: a write of 189 + 1 bytes and a read reply of 189 bytes.
TEST(Requests, LargestTransferPacketsFitADataFrame) {
  const Bytes write = withChecksum(*memoryWriteRequest(command::MemoryWrite, 0, Bytes(190, 0x10)));
  // 1 code + 2 address + 1 count + 190 data = 194. The L byte and two checksum bytes bring the
  // packet to 197, and the frame's first byte is one more, 198.
  EXPECT_EQ(write[0], 194);
  EXPECT_EQ(write.size(), 197U);
  const auto frame = buildDataFrame(write);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ((*frame)[0], 198);

  // L is the code plus 189 data bytes. The L byte itself makes 191, and the checksum 193.
  Bytes readReply{190, replyCodeFor(command::MemoryRead)};
  readReply.resize(191, 0x02);
  EXPECT_EQ(withChecksum(readReply).size(), 193U);
}

TEST(Requests, CommandTableCoversEveryCodeOnce) {
  // Counting up by one per row holds the table to code order, without gaps or repeats, from 0x10
  // to 0x1C.
  int expected = command::Ping;
  for (const CommandInfo& info : commandTable()) {
    EXPECT_EQ(info.code, expected++);
    // Compares addresses, so the lookup must return the table's own entry and not a copy.
    EXPECT_EQ(findCommand(info.code), &info);
  }
  EXPECT_EQ(expected, command::ClearTriggers + 1);
  EXPECT_EQ(findCommand(0x1D), nullptr);
  EXPECT_EQ(findCommand(0x90), nullptr);
}

}  // namespace
}  // namespace zelvox::link
