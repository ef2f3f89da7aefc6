// Why a serial port does not open, on pseudo-terminals: held by another
// process (its lock file, or a terminal in exclusive mode) or closed to the
// user. The cases that need an ordinary user run in a child that drops root.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/transport/qt_serial_transport.h"
#include "link/transport/serial_open_failure.h"

namespace zelvox::link {
namespace {

struct Pty {
  Pty() {
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      path = name;
    }
  }
  ~Pty() {
    ::close(slave);
    ::close(master);
  }
  int master = -1;
  int slave = -1;
  std::string path;
};

// In a forked child: become an ordinary user when running as root, so that
// permissions and exclusive mode apply.
void becomeOrdinaryUser() {
  if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    std::_Exit(3);
  }
}

// Prints the diagnosis of DEVICE as an ordinary user and ends the child.
[[noreturn]] void diagnoseAsUser(const std::string& device) {
  becomeOrdinaryUser();
  std::fputs(serialOpenFailureText(device, diagnoseSerialOpen(device)).c_str(), stderr);
  std::_Exit(0);
}

TEST(SerialOpenFailure, ExclusiveTerminalOfAnotherProgramIsInUse) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  ASSERT_EQ(::chmod(pty.path.c_str(), 0666), 0);
  ASSERT_EQ(::ioctl(pty.slave, TIOCEXCL), 0);
  EXPECT_EXIT(diagnoseAsUser(pty.path), ::testing::ExitedWithCode(0),
              "A porta " + pty.path + " j. est. aberta por outro programa");
}

TEST(SerialOpenFailure, PortClosedToTheUserGivesTheGroupAndTheFix) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  ASSERT_EQ(::chmod(pty.path.c_str(), ::getuid() == 0 ? 0600 : 0000), 0);
  EXPECT_EXIT(diagnoseAsUser(pty.path), ::testing::ExitedWithCode(0),
              "^Permiss.o negada: o usu.rio precisa pertencer ao grupo [a-z]+\\. Execute sudo "
              "usermod -aG [a-z]+ \\$USER e entre de novo na sess.o");
}

// A second program that holds the port as the window does (Qt SerialPort: its
// lock file and exclusive mode), until it is killed.
class PortHolder {
 public:
  explicit PortHolder(const std::string& device) {
    int ready[2];
    if (::pipe(ready) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      QtSerialTransport serial;
      const char ok = serial.open({device, 0, 300}).ok ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) {
        std::_Exit(1);
      }
      ::pause();
      std::_Exit(0);
    }
    ::close(ready[1]);
    char ok = '0';
    holding_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  ~PortHolder() { stop(); }
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  pid_t pid() const { return pid_; }
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = 0;
  bool holding_ = false;
};

TEST(SerialOpenFailure, PortHeldByAnotherProgramIsInUseAndNamesIt) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  PortHolder holder(pty.path);
  ASSERT_TRUE(holder.holding());
  QtSerialTransport serial;
  const OpenResult r = serial.open({pty.path, 0, 300});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(serial.isOpen());
  EXPECT_EQ(r.reason.rfind("A porta " + pty.path + " já está aberta por outro programa (", 0), 0u)
      << r.reason;
  EXPECT_NE(r.reason.find("processo " + std::to_string(holder.pid()) + ")"), std::string::npos)
      << r.reason;
  EXPECT_EQ(r.reason.find("Permissão"), std::string::npos) << r.reason;

  // Once the holder is gone (its lock file left behind), the port opens.
  holder.stop();
  EXPECT_TRUE(serial.open({pty.path, 0, 300}).ok);
}

TEST(SerialOpenFailure, FreePortHasNothingToReport) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  EXPECT_EQ(diagnoseSerialOpen(pty.path).problem, SerialOpenDiagnosis::Problem::None);
  EXPECT_EQ(diagnoseSerialOpen("/dev/zelvox-no-such-port").problem,
            SerialOpenDiagnosis::Problem::Missing);
}

}  // namespace
}  // namespace zelvox::link
