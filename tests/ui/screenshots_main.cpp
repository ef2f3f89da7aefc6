// Renders pages of the main window to PNG files for the documentation:
//   ui_screenshots <folder>
// Run it under a real display server (scripts/screenshot.sh uses Xvfb). Qt's own
// texts are loaded in Portuguese as the program does, for the pictures of the
// file dialog and of a field's context menu.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "archive/panel_archive.h"
#include "image/decoded_fields.h"
#include "image/kvr_file.h"
#include "support/window_shots.h"
#include "ui/main_window.h"
#include "ui/panel_history_dialog.h"
#include "ui/program_windows.h"
#include "ui/qt_translations.h"
#include "ui/upload_preview_dialog.h"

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

// Two versions of a site: the one downloaded, and the one edited from it.
std::pair<zelvox::image::ConfigImage, zelvox::image::ConfigImage> siteVersions(
    const zelvox::ui::MainWindow& w) {
  zelvox::image::ConfigImage held = w.configImage();
  held.model = 3;
  zelvox::image::ConfigImage edited = held;
  edited[556] = 45;    // entry time A
  edited[584] = 5;     // dialling attempts
  edited[552] = 2;     // reporting mode
  edited[2048] = 'P';  // first zone name
  return {held, edited};
}

// "Histórico do painel" over an archive of two sites.
bool shootHistory(zelvox::ui::MainWindow& w, const QDir& out) {
  namespace archive = zelvox::archive;
  QTemporaryDir root;
  const archive::PanelArchive store(root.path().toStdString());
  const auto [held, edited] = siteVersions(w);
  const auto at = [](int day, int hour) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = 15;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
  };
  const archive::PanelKey shop{archive::PanelRoute::Account, "1B2C"};
  const archive::PanelKey depot{archive::PanelRoute::Host, "192.168.1.50"};
  store.store(shop, archive::EntryKind::Config, zelvox::image::kvrBytes(held), at(20, 9));
  store.store(shop, archive::EntryKind::Events, std::vector<std::uint8_t>(2049), at(20, 9));
  store.store(shop, archive::EntryKind::Upload, zelvox::image::kvrBytes(edited), at(24, 10));
  store.store(depot, archive::EntryKind::Config, zelvox::image::kvrBytes(held), at(22, 14));
  zelvox::ui::PanelHistoryDialog dialog(w, store, shop, &w);
  dialog.show();
  return zelvox::test::saveShot(dialog, out, "historico.png");
}

// The preview of "Enviar configurações".
bool shootPreview(zelvox::ui::MainWindow& w, const QDir& out) {
  const auto [held, edited] = siteVersions(w);
  const auto changes = zelvox::image::changedFields(zelvox::image::decodeConfiguration(held),
                                                    zelvox::image::decodeConfiguration(edited));
  zelvox::ui::UploadPreviewDialog dialog(
      QStringLiteral("Enviar configurações"),
      QStringLiteral(
          "Comparado com a configuração que o painel tem, lida ou enviada nesta sessão."),
      true, changes, &w);
  dialog.show();
  return zelvox::test::saveShot(dialog, out, "previa-envio.png");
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
    const bool menu = shootContextMenu(w, *out);
    const bool history = shootHistory(w, *out);
    return shootPreview(w, *out) && history && menu && dialog;
  });
}
