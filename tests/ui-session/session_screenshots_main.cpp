// Renders the session windows to PNG files for the documentation, against a simulated
// KVR 518 NE:
//   ui_session_screenshots <folder>
// Run it under a real display server, e.g.
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ui_session_screenshots docs
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "e2e/sim_process.h"
#include "link/transport/qt_link.h"
#include "support/window_shots.h"
#include "ui/main_window.h"
#include "ui/notice_box.h"
#include "ui/program_windows.h"
#include "ui/session/session_binding.h"
#include "ui/session/settings_dialog.h"
#include "ui/qt_translations.h"

namespace {

// QTest::qWait() keeps the event loop turning between checks, so timers go on firing and can
// answer a dialog meanwhile. done() is asked once more at the end, so a condition met during the
// last 20 ms slice still counts.
bool waitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QTest::qWait(20);
  }
  return done();
}

// Counts shots that could not be saved and a session that never became ready; one is enough to
// make the exit status 1.
int failures = 0;

void save(QWidget& w, const QDir& out, const char* file) {
  if (!zelvox::test::saveShot(w, out, file)) {
    ++failures;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zelvox::ui::installQtTranslations(app);  // as the program does
  const std::optional<QDir> folder = zelvox::test::shotFolder(argc, argv);
  if (!folder) {
    // Status 2 marks a folder argument that gave no folder, apart from the 1 of a simulator or
    // picture failure.
    return 2;
  }
  const QDir out = *folder;
  zelvox::test::SimProcess sim({QStringLiteral("--model"), QStringLiteral("1E"),
                                QStringLiteral("--delay"), QStringLiteral("150")});
  if (!sim.ready()) {
    std::fprintf(stderr, "simulator: %s\n", sim.startError.c_str());
    return 1;
  }
  QTemporaryDir config;  // no settings of the user's own
  const QString ini = config.filePath(QStringLiteral("settings2000.ini"));
  {
    // The block ends the life of f, which flushes the text to disk before the program below is
    // given the path.
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) {
      f.write("[General]\r\nModemDisabled=1\r\n");
    }
  }
  zelvox::ui::MainWindow::Options options;
  options.settingsPath = ini;
  zelvox::ui::session::SessionBinding::Options sessionOptions;
  sessionOptions.settingsPath = ini;
  sessionOptions.protector = {config.filePath(QStringLiteral("settings2000.key")),
                              zelvox::settings::KeyStoreChoice::KeyFile};
  sessionOptions.receiverPort = sim.receiverPort;
  sessionOptions.panelPort = sim.tcpPort;
  // Declared before the windows, so it is destroyed after them: their session is handed its pump,
  // serial line and socket.
  zelvox::link::QtLink link;
  zelvox::ui::ProgramWindows windows(
      options, zelvox::ui::session::SessionBinding::factory(sessionOptions,
                                                            {link.pump, link.serial, link.tcp}));
  zelvox::ui::MainWindow& w = windows.main();
  zelvox::ui::session::SessionBinding& session = *zelvox::ui::session::SessionBinding::of(windows);
  w.show();

  // Notices are acknowledged; the connect dialog is pictured, then filled in.
  QTimer butler;
  // Triggering an action holds its caller while a dialog is open, so the answers come from a
  // timer, which also fires inside the dialog's own event loop.
  butler.setInterval(30);
  QObject::connect(&butler, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      return;
    }
    if (modal->objectName() == QLatin1String("TForm8")) {
      std::fprintf(stderr, "notice: %s\n",
                   static_cast<zelvox::ui::NoticeBox*>(modal)->text().toUtf8().constData());
      modal->findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    } else if (modal->objectName() == QLatin1String("TForm3")) {
      // The account route is chosen for the picture only. After the shot the address route
      // replaces it, and Button1 connects to 127.0.0.1.
      modal->findChild<QRadioButton*>(QStringLiteral("RBConnectEthGPRS"))->click();
      modal->findChild<QRadioButton*>(QStringLiteral("RBConnectConta"))->click();
      modal->findChild<QLineEdit*>(QStringLiteral("MEConnectConta"))
          ->setText(QStringLiteral("1B2C"));
      save(*modal, out, "session-connect.png");
      modal->findChild<QRadioButton*>(QStringLiteral("RBConnectIP"))->click();
      modal->findChild<QLineEdit*>(QStringLiteral("JvIPAConnectIP"))
          ->setText(QStringLiteral("127.0.0.1"));
      modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    }
  });
  butler.start();

  // Deferred so that the steps run inside exec(): a quit() before the loop has started would have
  // no effect.
  QTimer::singleShot(300, [&] {
    auto& settingsDialog = session.settingsDialog();
    // show() returns at once, so the shot and the reject() can follow here without the timer's
    // help.
    settingsDialog.show();
    QTest::qWait(100);
    save(settingsDialog, out, "session-settings.png");
    settingsDialog.reject();

    w.action(QStringLiteral("CallPanel"))->trigger();
    // The download command becomes enabled with the session's first status poll, later than the
    // connection itself.
    if (!waitUntil([&] { return w.action(QStringLiteral("ConfigDownload"))->isEnabled(); },
                   10000)) {
      std::fprintf(stderr, "no session\n");
      ++failures;
      QApplication::quit();
      return;
    }
    // Armed before the trigger, which returns only when the download has ended; the shot is taken
    // from the event loop 1.5 seconds into the transfer.
    QTimer::singleShot(1500, [&] { save(w, out, "session-transfer.png"); });
    w.action(QStringLiteral("ConfigDownload"))->trigger();

    QTabWidget* pages = w.pageControl();
    pages->setCurrentIndex(pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("TabSheet7"))));
    QTest::qWait(500);
    w.findChild<QPushButton*>(QStringLiteral("BtnAtvDtv"))->click();
    sim.control("zone 3 open");
    sim.control("zone 12 open");
    sim.control("trouble 0 on");
    sim.control("trouble 34 on");
    // The click and the simulator's changes reach the page through poll cycles, so the picture
    // waits nine seconds for them.
    QTest::qWait(9000);
    save(w, out, "session-online.png");
    // While connected, the same action that opened the connect dialog ends the session.
    w.action(QStringLiteral("CallPanel"))->trigger();
    QApplication::quit();
  });
  QApplication::exec();
  return failures == 0 ? 0 : 1;
}
