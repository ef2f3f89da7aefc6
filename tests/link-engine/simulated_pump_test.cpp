/*
 * Checks the order of ticks, waits and transport deliveries on one simulated millisecond clock.
 * The tests set a tick handler or a transport listener, advance the clock with runFor() or
 * waitForEvents(), and compare the times at which the callbacks ran. Listener stamps its entries
 * with the pump's clock, so its pump must be set before the transport is opened.
 */
#include "fakes/simulated_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_transport.h"

namespace zelvox::fakes {
namespace {

struct Listener : link::TransportListener {
  void transportConnected() override {
    log.push_back("connected@" + std::to_string(pump->nowMs()));
  }
  void transportReceived(std::span<const std::uint8_t> bytes) override {
    log.push_back(std::to_string(bytes.size()) + "B@" + std::to_string(pump->nowMs()));
  }
  void transportError(const std::string& reason) override { log.push_back("error " + reason); }
  SimulatedPump* pump = nullptr;
  std::vector<std::string> log;
};

TEST(SimulatedPump, TicksNestInsideAWaitThatRunsInATick) {
  SimulatedPump pump;
  std::vector<std::int64_t> tickTimes;
  bool waiting = false;
  pump.setTickHandler([&] {
    tickTimes.push_back(pump.nowMs());
    if (tickTimes.size() == 2 && !waiting) {
      waiting = true;  // a tick that waits for five more ticks
      const auto start = tickTimes.size();
      // The handler of the tick at 200 is still running here: start is 2, so the loop ends at
      // seven entries, after the nested ticks 300 to 700. runFor() then delivers 800 to 1000
      // itself.
      while (tickTimes.size() < start + 5) {
        pump.waitForEvents();
      }
    }
  });
  pump.runFor(1000);
  EXPECT_EQ(tickTimes,
            (std::vector<std::int64_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
}

// A binding that goes takes its handler back; the next one set on the same pump gets one tick
// per 100 ms, not two.
TEST(SimulatedPump, AHandlerSetAgainTicksOnTheSameGrid) {
  SimulatedPump pump;
  int first = 0;
  int second = 0;
  pump.setTickHandler([&] { ++first; });
  pump.runFor(300);
  pump.setTickHandler({});
  pump.runFor(200);
  pump.setTickHandler([&] { ++second; });
  pump.runFor(500);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 5);
  // The pump counts ticks with no handler too: 3 + 2 + 5.
  EXPECT_EQ(pump.ticks(), 10);
}

TEST(SimulatedPump, AWaitWakesOnTheReplyNotOnTheNextTick) {
  SimulatedPump pump;
  pump.setTickHandler([] {});
  FakeTransport tcp(pump);
  Listener l;
  l.pump = &pump;
  tcp.setListener(&l);
  // The write happens at 10 ms, so the reply is due at 47 ms, well before the tick at 100 ms.
  tcp.onWrite = [&](std::span<const std::uint8_t>) { tcp.reply({1, 2, 3}, 37); };
  ASSERT_TRUE(tcp.open({"127.0.0.1", 9009}).ok);
  pump.runFor(10);
  const std::uint8_t ping[] = {1, 0x10};
  tcp.write(ping);
  while (l.log.size() < 2) {
    pump.waitForEvents();
  }
  EXPECT_EQ(l.log, (std::vector<std::string>{"connected@0", "3B@47"}));
}

TEST(SimulatedPump, PausedLineDeliversEachByteAtItsPaceAndCloseDropsTheRest) {
  SimulatedPump pump;
  FakeTransport modem(pump, FakeTransport::Kind::Serial);
  modem.bytesPerSecond = 30;
  Listener l;
  l.pump = &pump;
  modem.setListener(&l);
  ASSERT_TRUE(modem.open({"/dev/ttyS0", 0, 300}).ok);
  const std::vector<std::uint8_t> request(6, 0x55);
  modem.write(request);          // busy for 200 ms
  modem.reply({1, 2, 3, 4}, 0);  // then 33 ms per byte
  pump.runFor(300);
  // Six bytes at 30 per second keep the line busy until 200 ms; the replies follow at 233.3, 266.7
  // and 300 ms, rounded up. The fourth, due after 333 ms, is dropped by close().
  EXPECT_EQ(l.log, (std::vector<std::string>{"1B@234", "1B@267", "1B@300"}));
  modem.close();
  pump.runFor(1000);
  EXPECT_EQ(l.log.size(), 3u);
}

TEST(SimulatedPump, AWaitPastTheLimitThrows) {
  SimulatedPump pump;
  pump.setTickHandler([] {});
  pump.setLimitMs(1000);
  EXPECT_THROW(
      for (;;) { pump.waitForEvents(); }, SimulatedTimeout);
}

}  // namespace
}  // namespace zelvox::fakes
