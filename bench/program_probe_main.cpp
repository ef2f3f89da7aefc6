// The program's window for the idle benchmark: the same windows and session as zelvox (its
// settings from $XDG_CONFIG_HOME/zelvox), measured in one of three states.
//
//   zelvox-window-probe [--panel-port PORT --connected | --online] --startup | --serve
//                                                                  (see idle_probe.h)
// --connected: connected to the panel on 127.0.0.1:PORT, the first page shown (the Online
// page hidden); --online: connected with the Online page shown, polling. The connect dialog
// is filled in as a user would; "ready" comes once the session runs.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idle_probe.h"
#include "link/engine/link_engine.h"
#include "link/transport/qt_window_link.h"
#include "ui/grids/cp1252.h"
#include "ui/program_version.h"
#include "ui/program_windows.h"
#include "ui/qt_translations.h"
#include "ui/session/session_binding.h"

namespace {

using namespace zelvox;

// Fills in the connect dialog once it is open: "Endereço IP" 127.0.0.1 and the factory
// password, then "Conectar".
void answerConnectDialog(QTimer& butler) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->objectName() != QLatin1String("TForm3")) {
    return;
  }
  butler.stop();
  modal->findChild<QRadioButton*>(QStringLiteral("RBConnectEthGPRS"))->click();
  modal->findChild<QRadioButton*>(QStringLiteral("RBConnectIP"))->click();
  modal->findChild<QLineEdit*>(QStringLiteral("JvIPAConnectIP"))
      ->setText(QStringLiteral("127.0.0.1"));
  modal->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("502413"));
  modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zelvox"));
  QApplication::setApplicationVersion(ui::fromUtf8(ui::kProgramVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("zelvox"));
  ui::installQtTranslations(app);  // Qt's own texts in Portuguese, as zelvox does

  ui::session::SessionBinding::Options session;
  bool connected = false;
  bool online = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--panel-port") == 0 && i + 1 < argc) {
      session.panelPort = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--connected") == 0) {
      connected = true;
    } else if (std::strcmp(argv[i], "--online") == 0) {
      connected = online = true;
    }
  }
  const bench::ProbeArgs args = bench::parseProbeArgs(argc, argv, 1);
  if (!args.valid()) {
    std::fprintf(stderr,
                 "uso: zelvox-window-probe [--panel-port PORTA --connected | --online] "
                 "--startup | --serve\n");
    return 2;
  }

  link::QtWindowLink qtLink;
  ui::ProgramWindows windows(
      {}, ui::session::SessionBinding::factory(session, {qtLink.pump, qtLink.serial, qtLink.tcp,
                                                         [&] { return qtLink.tcp.localIP(); }}));
  ui::session::SessionBinding* binding = ui::session::SessionBinding::of(windows);
  link::LinkEngine& engine = binding->engine();
  if (args.startup) {
    bench::quitAtFirstIdleAfterPaint(windows.main());
  }
  windows.main().show();

  QTimer butler;
  if (connected) {
    butler.setInterval(50);
    QObject::connect(&butler, &QTimer::timeout, [&butler] { answerConnectDialog(butler); });
    QTimer::singleShot(200, [&] {
      butler.start();
      windows.main().action(QStringLiteral("CallPanel"))->trigger();
    });
  }
  // The measurement waits for the session (and, when asked, the Online page).
  QTimer ready;
  ready.setInterval(100);
  QObject::connect(&ready, &QTimer::timeout, [&] {
    const bool up = engine.session().Connected && engine.session().PanelModel != 0;
    if (connected && !up) {
      return;
    }
    ready.stop();
    QTabWidget* pages = windows.main().pageControl();
    if (online) {
      pages->setCurrentIndex(
          pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("TabSheet7"))));
    } else {
      pages->setCurrentIndex(0);
    }
    if (args.serve) {
      bench::serveTicks([&engine] { return engine.tickCount(); });
    }
  });
  if (args.serve) {
    ready.start();
  }
  return QApplication::exec();
}
