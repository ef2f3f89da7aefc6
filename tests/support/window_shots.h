#pragma once

// Pictures of the program's windows for the documentation (the screenshot tools, not
// tests). They need a real display server, e.g. Xvfb.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <optional>
#include <span>

#include "ui/main_window.h"

namespace zelvox::test {

// The output folder named on the command line; a usage line and none without it.
// ZELVOX_SHOT_FONT_POINTS=12 renders with a desktop font of that size (QT_SCALE_FACTOR
// scales the whole window instead).
inline std::optional<QDir> shotFolder(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return std::nullopt;
  }
  if (const int points = qEnvironmentVariableIntValue("ZELVOX_SHOT_FONT_POINTS"); points > 0) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(QStringLiteral("."));
  return out;
}

// Saves a picture of the widget as it is drawn now; false, with a message, when the
// file cannot be written.
inline bool saveShot(QWidget& w, const QDir& out, const char* file) {
  QApplication::processEvents();
  if (!w.grab().save(out.filePath(QString::fromLatin1(file)))) {
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
  }
  return true;
}

// One page of the main window (its tab sheet's name) and the file it goes to.
struct PageShot {
  const char* page;
  const char* file;
};

// Once the window has settled, brings each page to the front (showing its tab when
// hidden) and saves the window, then takes the pictures of `more` (false when one of
// them failed) and runs no further. The exit code: 0 when every picture was written.
inline int shootPages(ui::MainWindow& w, const QDir& out, std::span<const PageShot> shots,
                      const std::function<bool()>& more = {}) {
  int failures = 0;
  QTimer::singleShot(300, [&] {
    for (const PageShot& s : shots) {
      QTabWidget* pages = w.pageControl();
      const int index = pages->indexOf(pages->findChild<QWidget*>(QString::fromLatin1(s.page)));
      pages->setTabVisible(index, true);
      pages->setCurrentIndex(index);
      if (!saveShot(w, out, s.file)) {
        ++failures;
      }
    }
    if (more && !more()) {
      ++failures;
    }
    QApplication::quit();
  });
  QApplication::exec();
  return failures == 0 ? 0 : 1;
}

}  // namespace zelvox::test
