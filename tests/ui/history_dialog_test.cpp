// "Histórico do painel" over a small archive: the versions newest first, a version
// opened into the editors, compared with the editors and with another version, and
// saved elsewhere.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "archive/panel_archive.h"
#include "image/kvr_file.h"
#include "ui/field_changes_view.h"
#include "ui/panel_history_dialog.h"
#include "window_fixture.h"

namespace zelvox::ui::testing {
namespace {

class HistoryDialogTest : public WindowFixture {
 protected:
  // The rows of the next comparison window, "page | caption | a | b", then closes it.
  void readNextComparison() {
    auto* timer = new QTimer(&window());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != QLatin1String("HistoryComparison"))
        return;
      rows.clear();
      auto* view = modal->findChild<FieldChangesView*>();
      for (int r = 0; view && r < view->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = view->topLevelItem(r);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(
            QStringLiteral(" | "));
      }
      modal->close();
      timer->deleteLater();
    });
    timer->start();
  }

  void select(PanelHistoryDialog& d, std::initializer_list<int> items) {
    d.list()->clearSelection();
    for (int i : items)
      d.list()->topLevelItem(i)->setSelected(true);
  }

  QStringList rows;
};

TEST_F(HistoryDialogTest, VersionsOpenCompareAndSave) {
  const archive::PanelArchive store(path("panels").toStdString());
  const archive::PanelKey panel{archive::PanelRoute::Account, "1B2C"};
  image::UpdateResult written;
  image::ConfigImage older = window().editorsImage(written);  // what the editors hold
  ASSERT_TRUE(written);
  image::ConfigImage newer = older;
  newer[584] = 5;  // dialling attempts, 9 in the defaults
  ASSERT_TRUE(store.store(panel, archive::EntryKind::Config, image::kvrBytes(older)));
  ASSERT_TRUE(store.store(panel, archive::EntryKind::Upload, image::kvrBytes(newer)));
  ASSERT_TRUE(store.store({archive::PanelRoute::Host, "10.0.0.9"}, archive::EntryKind::Config,
                          image::kvrBytes(older)));

  PanelHistoryDialog dialog(window(), store, panel, &window());
  dialog.show();
  // The session's panel is chosen; its versions newest first.
  ASSERT_EQ(dialog.list()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.list()->topLevelItem(0)->text(3), QStringLiteral("Configuração enviada"));
  EXPECT_EQ(dialog.list()->topLevelItem(1)->text(2), QStringLiteral("Conta"));

  // Two versions: the one field that differs, old and new.
  select(dialog, {0, 1});
  EXPECT_TRUE(
      dialog.findChild<QPushButton*>(QStringLiteral("HistoryCompareVersions"))->isEnabled());
  readNextComparison();
  dialog.compareVersions();
  ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" | 9 | 5"))) << rows[0].toStdString();

  // The newer version against the editors, which hold the older one.
  select(dialog, {0});
  readNextComparison();
  dialog.compareWithEditors();
  ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" | 5 | 9"))) << rows[0].toStdString();

  // Saved elsewhere: the same bytes.
  answers << path("copia.KVR");
  dialog.saveSelectedAs();
  std::ifstream copy(path("copia.KVR").toStdString(), std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(copy), {}};
  const auto expected = image::kvrBytes(newer);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), expected.begin(), expected.end()));

  // Opened into the editors.
  dialog.openSelected();
  EXPECT_EQ(window().editorState().SpinEdit_trytocall, 5);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace zelvox::ui::testing
