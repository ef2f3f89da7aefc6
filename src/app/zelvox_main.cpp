#include <QApplication>

#include "ui/cp1252.h"
#include "ui/program_version.h"
#include "ui/program_windows.h"
#include "ui/session/session_binding.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The name gives the settings folder (~/.config/zelvox). The desktop shows
  // the program's title from zelvox.desktop; a display name here would be
  // appended to every window caption.
  QApplication::setApplicationName(QStringLiteral("zelvox"));
  QApplication::setApplicationVersion(zelvox::ui::fromUtf8(zelvox::ui::kProgramVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("zelvox"));

  // The seven windows; the session binds the link to the panels to them: connect command,
  // transfers, settings and connect dialogs, Online page.
  zelvox::ui::ProgramWindows windows({}, zelvox::ui::session::SessionBinding::factory({}));
  windows.main().show();
  return QApplication::exec();
}
