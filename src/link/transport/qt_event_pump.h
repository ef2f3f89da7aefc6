#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "link/engine/event_pump.h"

namespace zelvox::link {

// The link's event pump on the Qt event loop of the calling thread, with the
// 100 ms timer. A wait blocks in the event loop and wakes on whatever arrives
// (socket or serial bytes, the tick, user input), so a reply is handled the
// moment it is read. The tick timer is re-armed before its handler runs, so
// ticks keep coming inside waits that the handler itself starts.
//
// The program ticks every 100 ms; a shorter period runs every tick count of the
// link (reply time-outs, keep-alives, the silence limit) in less wall time, which
// end-to-end tests use for the long counts.
class QtEventPump final : public QObject, public EventPump {
 public:
  static constexpr int kTickMs = 100;

  explicit QtEventPump(int tickMs = kTickMs);

  void serviceEvents() override;
  void waitForEvents() override;
  void pause(int ms) override;
  void setTickHandler(std::function<void()> handler) override;
  void post(std::function<void()> fn) override;
  std::int64_t nowMs() const override { return clock_.elapsed(); }

 private:
  void armTick();

  const int tickMs_;
  QElapsedTimer clock_;
  QTimer tick_;
  std::int64_t nextTickMs_ = 0;
  std::function<void()> handler_;
};

}  // namespace zelvox::link
