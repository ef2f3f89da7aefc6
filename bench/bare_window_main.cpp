// The yardstick of the idle benchmark: a bare Qt Widgets program, one main window with a tab
// widget of 13 empty pages and a 100 ms timer, built with the program's own flags.
//
//   zelvox-bare-window --startup | --serve      (see idle_probe.h)

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "idle_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const zelvox::bench::ProbeArgs args = zelvox::bench::parseProbeArgs(argc, argv, 1);
  if (!args.valid()) {
    std::fprintf(stderr, "uso: zelvox-bare-window --startup | --serve\n");
    return 2;
  }
  QMainWindow window;
  auto* tabs = new QTabWidget;
  for (int i = 1; i <= 13; ++i) {
    tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(i));
  }
  window.setCentralWidget(tabs);
  std::int64_t ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(100);
  if (args.startup) {
    zelvox::bench::quitAtFirstIdleAfterPaint(window);
  } else {
    zelvox::bench::serveTicks([&ticks] { return ticks; });
  }
  window.show();
  return QApplication::exec();
}
