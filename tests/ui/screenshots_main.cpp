// Renders pages of the main window to PNG files for the documentation:
//   ui_screenshots <folder>
// Run it under a real display server (scripts/screenshot.sh uses Xvfb).
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "ui/main_window.h"
#include "ui/program_windows.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir config;  // no settings of the user's own
  zelvox::ui::MainWindow::Options options;
  options.settingsPath = config.filePath(QStringLiteral("settings2000.ini"));
  zelvox::ui::ProgramWindows windows(options);
  zelvox::ui::MainWindow& w = windows.main();
  w.show();

  struct Shot {
    const char* page;
    const char* file;
  };
  const Shot shots[] = {{"TabSheet2", "geral1.png"}, {"TabSheet3", "comunicacao.png"}};
  int failures = 0;
  QTimer::singleShot(300, [&] {
    for (const Shot& s : shots) {
      QTabWidget* pages = w.pageControl();
      auto* page = pages->findChild<QWidget*>(QString::fromLatin1(s.page));
      const int index = pages->indexOf(page);
      pages->setTabVisible(index, true);
      pages->setCurrentIndex(index);
      QApplication::processEvents();
      if (!w.grab().save(out.filePath(QString::fromLatin1(s.file)))) {
        std::fprintf(stderr, "cannot write %s\n", s.file);
        ++failures;
      }
    }
    QApplication::quit();
  });
  QApplication::exec();
  return failures == 0 ? 0 : 1;
}
