#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace zelvox::cli {

// Turns Ctrl-C (SIGINT) and SIGTERM into a call on the Qt event loop while it
// lives, so that a run can end its panel session cleanly. The signals are
// blocked and read from a signalfd; a second signal ends the process at once,
// as if nothing caught it.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onInterrupt);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  void readSignal();

  std::function<void()> onInterrupt_;
  int fd_ = -1;
  bool interrupted_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zelvox::cli
