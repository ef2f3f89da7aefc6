#include "app/cli/scaled_event_pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zelvox::cli {
namespace {

// A pump whose ticks the test fires by hand.
class ManualPump final : public link::EventPump {
 public:
  void serviceEvents() override {}
  void waitForEvents() override {}
  void pause(int) override {}
  void setTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void post(std::function<void()> fn) override { fn(); }
  std::int64_t nowMs() const override { return 0; }
  void tick() { handler_(); }

 private:
  std::function<void()> handler_;
};

TEST(ScaledEventPump, TicksComeScaleTimesSlower) {
  const struct {
    double scale;
    int innerTicks;
    int expected;
  } cases[] = {{1.0, 10, 10}, {2.0, 10, 5}, {0.5, 10, 20}, {1.5, 9, 6}, {0.25, 3, 12}, {4.0, 3, 0}};
  for (const auto& c : cases) {
    ManualPump inner;
    ScaledEventPump pump(inner, c.scale);
    int ticks = 0;
    pump.setTickHandler([&] { ++ticks; });
    for (int i = 0; i < c.innerTicks; ++i)
      inner.tick();
    EXPECT_EQ(ticks, c.expected) << c.scale;
  }
}

TEST(ScaledEventPump, ATickNestedInTheHandlerIsCountedOnce) {
  ManualPump inner;
  ScaledEventPump pump(inner, 0.5);
  int ticks = 0;
  bool nested = false;
  pump.setTickHandler([&] {
    ++ticks;
    if (!nested) {
      nested = true;
      inner.tick();  // a wait inside the handler sees the next inner tick
    }
  });
  inner.tick();
  EXPECT_EQ(ticks, 4);  // two inner ticks, two scaled ticks each
}

}  // namespace
}  // namespace zelvox::cli
