#include "pty_port.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zelvox::sim {
namespace {

constexpr int kLineCheckMs = 50;

}  // namespace

PtyPort::PtyPort() {
  lineCheck_.setInterval(kLineCheckMs);
  QObject::connect(&lineCheck_, &QTimer::timeout, [this] { checkLine(); });
}

PtyPort::~PtyPort() {
  notifier_.reset();
  watchNotifier_.reset();
  if (watchFd_ >= 0)
    ::close(watchFd_);
  if (fd_ >= 0)
    ::close(fd_);
}

bool PtyPort::open(QString& error) {
  fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const char* name = ::ptsname(fd_);
  if (!name) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  slavePath_ = QString::fromLocal8Bit(name);
  termios tio{};
  if (::tcgetattr(fd_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }
  // A slave side that was never opened does not report a hang-up; opening and closing it
  // once puts the line in the same closed state it has after the program closes it.
  const int slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave >= 0)
    ::close(slave);
  watchSlave();
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
  notifier_->setEnabled(false);
  lineCheck_.start();
  checkLine();
  return true;
}

void PtyPort::setLineOpen(bool open) {
  if (open == lineOpen_)
    return;
  lineOpen_ = open;
  notifier_->setEnabled(open);
  if (open && onLineOpened)
    onLineOpened();
  if (!open && onLineClosed)
    onLineClosed();
}

void PtyPort::watchSlave() {
  // Nobody holds the slave now: every open and close from here on is counted.
  watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watchFd_ < 0)
    return;  // the master side's hang-up alone tells a close
  const QByteArray path = slavePath_.toLocal8Bit();
  if (::inotify_add_watch(watchFd_, path.constData(), IN_OPEN | IN_CLOSE) < 0) {
    ::close(watchFd_);
    watchFd_ = -1;
    return;
  }
  watchNotifier_ = std::make_unique<QSocketNotifier>(watchFd_, QSocketNotifier::Read);
  QObject::connect(watchNotifier_.get(), &QSocketNotifier::activated,
                   [this] { readSlaveEvents(); });
}

void PtyPort::readSlaveEvents() {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    const ssize_t n = ::read(watchFd_, buf, sizeof buf);
    if (n <= 0)
      break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & IN_OPEN) {
        ++holders_;
      } else if (e->mask & IN_CLOSE) {
        holders_ = holders_ > 0 ? holders_ - 1 : 0;
        // The last holder closed the port: a hang-up, even when it opens the port again
        // right away (that open is the next event).
        if (holders_ == 0 && lineOpen_)
          setLineOpen(false);
      } else if (e->mask & IN_Q_OVERFLOW) {
        holders_ = 0;  // counts lost: the master side says from now on whether it is held
      }
    }
  }
  checkLine();
}

void PtyPort::checkLine() {
  if (lineOpen_)
    return;
  // While no process holds the slave side, the master reports a hang-up.
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP))
    setLineOpen(true);
}

void PtyPort::readAvailable() {
  // A close and a new open of the port may not have been seen yet: the bytes that follow
  // them are the new call's.
  if (watchFd_ >= 0) {
    readSlaveEvents();
    if (!lineOpen_)
      return;
  }
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      if (onReceived)
        onReceived(QByteArray(buf, static_cast<int>(n)));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
      return;
    // EIO: the last holder of the slave side closed it.
    setLineOpen(false);
    return;
  }
}

void PtyPort::write(const QByteArray& bytes) {
  if (fd_ < 0 || !lineOpen_)
    return;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
    if (n > 0) {
      p += n;
      left -= n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the line's buffer is full or gone: a real line would lose the bytes too
    }
  }
}

}  // namespace zelvox::sim
