// Renders pages of the main window to PNG files for the documentation:
//   ui_screenshots <folder>
// Run it under a real display server (scripts/screenshot.sh uses Xvfb).
#include <QApplication>
#include <QTemporaryDir>

#include "support/window_shots.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const std::optional<QDir> out = zelvox::test::shotFolder(argc, argv);
  if (!out) {
    return 2;
  }
  QTemporaryDir config;  // no settings of the user's own
  zelvox::ui::MainWindow::Options options;
  options.settingsPath = config.filePath(QStringLiteral("settings2000.ini"));
  zelvox::ui::ProgramWindows windows(options);
  zelvox::ui::MainWindow& w = windows.main();
  w.show();
  const zelvox::test::PageShot shots[] = {{"TabSheet2", "geral1.png"},
                                          {"TabSheet3", "comunicacao.png"}};
  return zelvox::test::shootPages(w, *out, shots);
}
