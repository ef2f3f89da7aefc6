/*
 * Turns SIGINT and SIGTERM into ordinary calls on the Qt event loop. The signals are blocked and
 * read from a descriptor, so the callback runs outside any signal handler and may do normal work.
 * The first signal calls it; a second ends the process.
 */
#include "app/cli/interrupt_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace zelvox::cli {
namespace {

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt)
    : onInterrupt_(std::move(onInterrupt)) {
  const sigset_t set = watchedSignals();
  // Blocking comes first, since an unblocked signal would take its default action instead of
  // waiting in the descriptor.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
    return;
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readSignal(); });
}

InterruptWatch::~InterruptWatch() {
  // The notifier goes before its descriptor is closed, so it never watches a closed one.
  notifier_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // a signal still pending ends the process now
  }
}

void InterruptWatch::readSignal() {
  signalfd_siginfo info{};
  if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
    return;
  if (interrupted_) {
    // Asked twice: stop waiting for a clean end.
    const int signo = static_cast<int>(info.ssi_signo);
    ::signal(signo, SIG_DFL);
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
    return;
  }
  interrupted_ = true;
  if (onInterrupt_)
    onInterrupt_();
}

}  // namespace zelvox::cli
