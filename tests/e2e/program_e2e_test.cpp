// The whole program window end to end: its session on the Qt event loop, socket and serial
// port, against the zelvox-panel-sim process over loopback TCP and a pseudo-terminal, one
// test per route. Everything else the window does is tested on the simulated clock
// (tests/ui-session).
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <memory>

#include "e2e/sim_process.h"
#include "link/transport/qt_link.h"
#include "ui-session/session_route_tests.h"
#include "ui-session/session_window_rig.h"

namespace zelvox::ui::session {
namespace {

class ProcessSessionRig : public SessionWindowRig {
 protected:
  ~ProcessSessionRig() override { stopProgram(); }

  void start(QStringList args, bool modem = false) override {
    sim_ = std::make_unique<test::SimProcess>(args);
    ASSERT_TRUE(sim_->ready()) << sim_->startError;
    startProgram(sim_->tcpPort, sim_->receiverPort, sim_->modemPath, modem,
                 {link_.pump, link_.serial, link_.tcp}, 20);
  }
  // ms is what the step takes on an idle machine; the bound is three times that, for a
  // shared machine or a sanitizer build (a passing step never waits for it).
  bool runUntil(const std::function<bool()>& done, int ms) override {
    QDeadlineTimer deadline(3 * ms);
    while (!done() && !deadline.hasExpired()) {
      QTest::qWait(10);
    }
    return done();
  }
  void runFor(int ms) override { QTest::qWait(ms); }
  void after(int ms, std::function<void()> fn) override {
    QTimer::singleShot(ms, &link_.pump, std::move(fn));
  }
  std::string control(const std::string& line) override { return sim_->control(line); }
  std::vector<std::uint8_t> peek(std::size_t address, std::size_t count) override {
    return sim_->peek(address, count);
  }

  link::QtLink link_;
  std::unique_ptr<test::SimProcess> sim_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SimulatorProcess, SessionRoutes, ProcessSessionRig);

}  // namespace
}  // namespace zelvox::ui::session
