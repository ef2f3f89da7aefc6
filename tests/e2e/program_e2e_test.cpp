// The whole program window end to end: its session on the Qt event loop, socket and serial
// port, against the zelvox-panel-sim process over loopback TCP and a pseudo-terminal, one
// test per route, and a modem device that vanishes mid-transfer. Everything else the window does is tested on the simulated clock
// (tests/ui-session).
#include <sys/resource.h>

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "e2e/sim_process.h"
#include "link/transport/qt_window_link.h"
#include "support/log_capture.h"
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
                 {link_.pump, link_.serial, link_.tcp, [this] { return link_.tcp.localIP(); }}, 20);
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

  // The program's own link: TCP through the TCP module, as zelvox runs it.
  link::QtWindowLink link_;
  std::unique_ptr<test::SimProcess> sim_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SimulatorProcess, SessionRoutes, ProcessSessionRig);

// The modem's device disappears in the middle of a transfer: the simulator is killed, its
// pseudo-terminal with it, as a USB modem that is pulled out.
TEST_F(ProcessSessionRig, AModemThatVanishesDuringATransferEndsTheSessionOnceWithoutALoop) {
  start({QStringLiteral("--no-tcp"), QStringLiteral("--modem"), QStringLiteral("--dial-delay"),
         QStringLiteral("200"), QStringLiteral("--delay"), QStringLiteral("100")},
        true);
  QLoggingCategory::setFilterRules(QStringLiteral("zelvox.link.info=true"));
  test::LogCapture log;
  loseTheLineDuringADownload([this] { sim_.reset(); });
  if (HasFatalFailure())
    return;
  // Three seconds of idle window: no other notice, no log line per failed read, no busy loop.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const qsizetype linesAtNotice = log.messages().size();
  runFor(3000);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const auto cpuMs = [](const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
  };
  QLoggingCategory::setFilterRules(QString());
  const std::string lines = log.messages().join(u'\n').toStdString();
  EXPECT_EQ(notices,
            QStringList{QStringLiteral("Falha na comunicação com o painel. Conexão finalizada")});
  EXPECT_EQ(atNotice.status, QStringLiteral("Desconectado"));
  EXPECT_EQ(atNotice.command, kConnect);
  EXPECT_TRUE(atNotice.commandEnabled);
  EXPECT_EQ(action("CallPanel")->text(), kConnect);
  EXPECT_EQ(main().statusText(2), QStringLiteral("Desconectado"));
  EXPECT_FALSE(action("ConfigDownload")->isEnabled());
  EXPECT_FALSE(engine().session().Connected);
  EXPECT_EQ(log.messages().filter(QStringLiteral("porta serial:")).size(), 1) << lines;
  EXPECT_LE(log.messages().size() - linesAtNotice, 2) << lines;
  // Three seconds of waiting took well under one second of processor time: a loop on the dead
  // port would take all of it (a generous bound against a loop, not a timing).
  EXPECT_LT(cpuMs(after) - cpuMs(before), 1000.0);
}

}  // namespace
}  // namespace zelvox::ui::session
