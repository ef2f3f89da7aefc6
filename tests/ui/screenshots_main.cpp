// Renders pages of the main window to PNG files for the documentation:
//   ui_screenshots <folder>
// Run it under a real display server (scripts/screenshot.sh uses Xvfb). Qt's own
// texts are loaded in Portuguese as the program does, for the pictures of the
// file dialog and of a field's context menu.
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "support/window_shots.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/qt_translations.h"

namespace {

// The window's "Abrir configuração" dialog as it first shows.
bool shootFileDialog(zelvox::ui::MainWindow& w, const QDir& out) {
  bool saved = false;
  QTimer::singleShot(300, &w, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      saved = zelvox::test::saveShot(*d, out, "dialogo-arquivo.png");
      d->reject();
    }
  });
  w.action(QStringLiteral("OpenConfig"))->trigger();
  return saved;
}

// The context menu of a text field of the window, with the window behind it.
bool shootContextMenu(zelvox::ui::MainWindow& w, const QDir& out) {
  QLineEdit* field = nullptr;
  for (QLineEdit* e : w.pageControl()->currentWidget()->findChildren<QLineEdit*>()) {
    if (e->isVisible() && !qobject_cast<QAbstractSpinBox*>(e->parentWidget())) {
      field = e;
      break;
    }
  }
  if (!field) {
    return false;
  }
  field->setFocus();
  field->setSelection(0, 2);  // so that cut and copy are offered
  std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
  // Below the field where it fits in the window, else above it.
  QPoint at = field->mapTo(&w, QPoint(field->width() / 2, field->height()));
  if (at.y() + menu->sizeHint().height() > w.height()) {
    at.setY(field->mapTo(&w, QPoint(0, 0)).y() - menu->sizeHint().height());
  }
  menu->popup(w.mapToGlobal(at));
  QApplication::processEvents();
  QPixmap picture = w.grab();
  QPainter painter(&picture);
  painter.drawPixmap(w.mapFromGlobal(menu->pos()), menu->grab());
  painter.end();
  menu->close();
  return picture.save(out.filePath(QStringLiteral("menu-contexto.png")));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const std::optional<QDir> out = zelvox::test::shotFolder(argc, argv);
  if (!out) {
    return 2;
  }
  zelvox::ui::installQtTranslations(app);
  QTemporaryDir config;  // no settings of the user's own
  zelvox::ui::MainWindow::Options options;
  options.settingsPath = config.filePath(QStringLiteral("settings2000.ini"));
  zelvox::ui::ProgramWindows windows(options);
  zelvox::ui::MainWindow& w = windows.main();
  w.show();
  const zelvox::test::PageShot shots[] = {{"TabSheet2", "geral1.png"},
                                          {"TabSheet3", "comunicacao.png"}};
  return zelvox::test::shootPages(w, *out, shots, [&w, &out] {
    QTabWidget* pages = w.pageControl();
    pages->setCurrentIndex(0);
    const bool dialog = shootFileDialog(w, *out);
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("TabSheet3")));
    return shootContextMenu(w, *out) && dialog;
  });
}
