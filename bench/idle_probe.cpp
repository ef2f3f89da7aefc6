/*
 * Gives an idle probe its mode flags, a one-shot startup measurement and a tick server on standard
 * input. Both modes only install a hook and return, so the caller needs a running Qt application
 * first and must enter its event loop afterwards. Each mode ends the process with std::_Exit,
 * which runs no destructors and flushes no stdio, so whatever is printed is flushed by hand
 * beforehand.
 */
#include "idle_probe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zelvox::bench {

namespace {

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(QWidget& window) { window.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The dispatcher is hooked only once a paint arrives, so idle moments before the window is
    // drawn do not count; painted_ keeps a later paint from connecting a second time.
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      watched->removeEventFilter(this);
      connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
              [] {
                std::printf("idle-at-ns %lld\npeak-rss-kb %ld\n", monotonicNs(), peakRssKb());
                std::fflush(stdout);
                std::_Exit(0);  // the start is what is measured, not the teardown
              });
    }
    return false;
  }

 private:
  bool painted_ = false;
};

}  // namespace

ProbeArgs parseProbeArgs(int argc, char** argv, int first) {
  ProbeArgs a;
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--startup") == 0) {
      a.startup = true;
    } else if (std::strcmp(argv[i], "--serve") == 0) {
      a.serve = true;
    }
  }
  // Unknown arguments are passed over, because a probe may have options of its own in the same
  // argv.
  return a;
}

void quitAtFirstIdleAfterPaint(QWidget& window) {
  new FirstPaintWatch(window);  // lives until the process ends
}

void serveTicks(std::function<std::int64_t()> ticks) {
  std::printf("ready\n");
  std::fflush(stdout);
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read);
  // ticks is captured by copy, since this function has returned long before input arrives.
  QObject::connect(input, &QSocketNotifier::activated, [ticks] {
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      std::_Exit(0);
    }
    std::printf("ticks %lld\n", static_cast<long long>(ticks()));
    std::fflush(stdout);
  });
}

}  // namespace zelvox::bench
