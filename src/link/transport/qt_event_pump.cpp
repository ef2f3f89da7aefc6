/*
 * Drives a periodic tick and blocking waits from the Qt event loop. The waits process events
 * themselves, so the tick handler and posted functions can run inside them, and callers must
 * expect that re-entry.
 */
#include "link/transport/qt_event_pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>

namespace zelvox::link {

QtEventPump::QtEventPump(int tickMs) : tickMs_(std::max(tickMs, 1)) {
  clock_.start();
  tick_.setSingleShot(true);
  tick_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick_, &QTimer::timeout, this, [this] {
    armTick();
    if (handler_) {
      handler_();
    }
  });
}

void QtEventPump::armTick() {
  // Ticks keep their grid; a tick that came late does not shift the next.
  const std::int64_t now = nowMs();
  nextTickMs_ += tickMs_;
  // With a 100 ms period, a tick due at 200 that runs at 230 is followed by one at 300. If it runs
  // at 350, the next is due at 351: missed ticks are not replayed, and the grid continues from
  // there.
  if (nextTickMs_ <= now) {
    nextTickMs_ = now + 1;
  }
  tick_.start(static_cast<int>(nextTickMs_ - now));
}

void QtEventPump::setTickHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
  // Replacing the handler while the timer runs leaves the tick schedule unchanged.
  if (!tick_.isActive()) {
    nextTickMs_ = nowMs();
    armTick();
  }
}

void QtEventPump::serviceEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::waitForEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtEventPump::pause(int ms) {
  QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
  QTimer wake;  // ends the last wait on time even when nothing else happens
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(std::max(ms, 0));
  while (!deadline.hasExpired()) {
    waitForEvents();
  }
}

void QtEventPump::post(std::function<void()> fn) {
  // Queued even when called from this thread, so fn never runs inside post.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

}  // namespace zelvox::link
