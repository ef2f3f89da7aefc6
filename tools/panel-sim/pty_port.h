#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zelvox::sim {

// The master side of a pseudo-terminal, for the simulated modem. The program opens the
// slave side (slavePath()) as its serial port; while no process has the slave open, the
// line counts as closed, and a close by the program is seen as a hang-up, as a modem drops
// the call when the port's DTR falls. The opens and closes of the slave are watched
// (inotify), so that a close is seen also when the program opens the port again at once,
// before the master side could show that nobody held it.
class PtyPort {
 public:
  PtyPort();
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  // Creates the pseudo-terminal in raw mode; false with a reason on failure.
  bool open(QString& error);
  QString slavePath() const { return slavePath_; }
  bool lineOpen() const { return lineOpen_; }
  void write(const QByteArray& bytes);

  std::function<void(const QByteArray&)> onReceived;
  std::function<void()> onLineOpened;
  std::function<void()> onLineClosed;

 private:
  void readAvailable();
  void checkLine();
  void setLineOpen(bool open);
  void watchSlave();
  void readSlaveEvents();

  int fd_ = -1;
  int watchFd_ = -1;  // inotify on the slave's opens and closes; -1: not available
  int holders_ = 0;   // opens of the slave not closed yet, as the watch counted them
  std::unique_ptr<QSocketNotifier> watchNotifier_;
  QString slavePath_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer lineCheck_;
  bool lineOpen_ = false;
};

}  // namespace zelvox::sim
