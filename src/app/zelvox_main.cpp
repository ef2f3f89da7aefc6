#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "common/no_core_dumps.h"
#include "link/transport/qt_window_link.h"
#include "ui/grids/cp1252.h"
#include "ui/program_version.h"
#include "ui/program_windows.h"
#include "ui/qt_translations.h"
#include "ui/session/session_binding.h"
#include "zelvox_version.h"

static_assert(zelvox::kBuildVersion == zelvox::ui::kProgramVersionText,
              "the project's version in CMakeLists.txt and the program version must agree");

namespace {

constexpr const char* kUsage =
    "Uso: zelvox [ARQUIVO...]\n"
    "\n"
    "Programa e monitora centrais de alarme Vantrel KVR 508 RF, 510, 518 e 518 NE.\n"
    "Cada ARQUIVO (.KVR configuração, .EVM eventos, .CEF códigos de eventos) é aberto\n"
    "ao iniciar, como pelos comandos de abrir da janela.\n"
    "\n"
    "  -h, --help     esta ajuda\n"
    "  --version      a versão do programa\n"
    "\n"
    "Também aceita as opções do Qt (-platform, -style, ...).\n";

// --help and --version answer before any window (and any display) is needed.
bool answeredAlone(int argc, char* argv[], int& status) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      break;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      status = 0;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zelvox %.*s\n", static_cast<int>(zelvox::kBuildVersion.size()),
                  zelvox::kBuildVersion.data());
      status = 0;
      return true;
    }
  }
  return false;
}

// The files named after Qt has taken its own options; an unknown option is an error.
bool filesOf(const QStringList& args, QStringList& files) {
  bool optionsEnd = false;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (!optionsEnd && a == QLatin1String("--")) {
      optionsEnd = true;
    } else if (!optionsEnd && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      std::fprintf(stderr, "zelvox: opção desconhecida: %s\n(zelvox --help lista as opções)\n",
                   a.toLocal8Bit().constData());
      return false;
    } else {
      files << a;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The memory holds the access password and the users' codes: no core dump of it.
  zelvox::common::disableCoreDumps();
  int status = 0;
  if (answeredAlone(argc, argv, status)) {
    return status;
  }
  QApplication app(argc, argv);
  QStringList files;
  if (!filesOf(QApplication::arguments(), files)) {
    return 2;
  }
  // The name gives the settings folder (~/.config/zelvox). The desktop shows
  // the program's title from its desktop entry; a display name here would be
  // appended to every window caption.
  QApplication::setApplicationName(QStringLiteral("zelvox"));
  QApplication::setApplicationVersion(zelvox::ui::fromUtf8(zelvox::ui::kProgramVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("br.com.vantrel.Zelvox"));
  zelvox::ui::installQtTranslations(app);

  // The seven windows; the session binds the link to the panels to them: connect command,
  // transfers, settings and connect dialogs, Online page. The link runs on the event loop
  // with its 100 ms timer, the modem's serial port and a TCP socket (its module loaded when
  // first needed).
  zelvox::link::QtWindowLink link;
  zelvox::ui::ProgramWindows windows(
      {}, zelvox::ui::session::SessionBinding::factory(
              {}, {link.pump, link.serial, link.tcp, [&link] { return link.tcp.localIP(); }}));
  windows.main().show();
  // Files from the command line (a double click in the file manager) open once
  // the window is up, each as its open action would, in the order given.
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &windows.main(), [&windows, files] {
      for (const QString& file : files) {
        windows.main().openFile(file);
      }
    });
  }
  return QApplication::exec();
}
