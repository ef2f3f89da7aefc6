// The time a serial line needs for what was written to it, whatever the port reports.

#include <gtest/gtest.h>

#include <vector>

#include "link/serial_line_time.h"

namespace zelvox::link {
namespace {

TEST(SerialLineTime, BytesWrittenAreThroughOnlyAfterTheirTimeOnTheLine) {
  struct Write {
    std::int64_t atUs;
    std::size_t bytes;
  };
  struct Case {
    const char* name;
    int baud;
    std::vector<Write> writes;
    std::int64_t askedAtUs;
    std::int64_t expectedMs;
  };
  // A byte takes ten bit times: 9 bytes at 300 baud are 90 / 300 s = 300 ms. In the queued case
  // the first 30 bytes run until 1000 ms and the next 30 until 2000 ms, so at 500 ms there are
  // 1500 left. One byte takes 33.3 ms; asked at 33 ms, the remaining third is rounded up to 1.
  const Case cases[] = {
      {"nothing written", 300, {}, 5'000'000, 0},
      {"a request of nine bytes at 300 baud, asked at once", 300, {{0, 9}}, 0, 300},
      {"the same, half-way through", 300, {{0, 9}}, 150'000, 150},
      {"the same, once through", 300, {{0, 9}}, 300'000, 0},
      {"a write queues behind one still going out", 300, {{0, 30}, {500'000, 30}}, 500'000,
       1500},
      {"a write after the line fell silent starts at its own time", 300,
       {{0, 30}, {3'000'000, 9}}, 3'000'000, 300},
      {"a part of a millisecond counts as one", 300, {{0, 1}}, 33'000, 1},
      {"a faster line", 1200, {{0, 30}}, 0, 250},
      {"no rate given: 300 baud", 0, {{0, 30}}, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new line for each case, so that no earlier write keeps it busy.
    SerialLineTime line(c.baud);
    for (const auto& w : c.writes) {
      line.wrote(w.atUs, w.bytes);
    }
    EXPECT_EQ(line.msUntilFree(c.askedAtUs), c.expectedMs);
  }
}

}  // namespace
}  // namespace zelvox::link
