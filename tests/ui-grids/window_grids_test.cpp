// The grids inside the started program: what they show after the start
// sequence, an open editor stored by the write-back, and the grids following
// the six-digit option and the model selector of "Geral 1".
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/zones_grid.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/radio_group.h"
#include "ui/window_fixture.h"

namespace zelvox::ui::grids {
namespace {

// The started program of the window tests, in front, so that clicks and keys reach it.
class WindowGridsTest : public ui::testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  }

  void showPageOf(QWidget* w) {
    QTabWidget* pages = window().pageControl();
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->widget(i)->isAncestorOf(w)) {
        pages->setCurrentIndex(i);
      }
    }
    QApplication::processEvents();
  }

  static QString shown(QAbstractItemView* view, int row, int column) {
    return view->model()->index(row - 1, column).data().toString();
  }
};

TEST_F(WindowGridsTest, StartShowsTheFactoryConfiguration) {
  auto* users = find<PassGrid>("PassGrid");
  ASSERT_NE(users, nullptr);
  EXPECT_EQ(shown(users, 1, 1), QStringLiteral("8306"));
  EXPECT_EQ(shown(users, 63, 1), QStringLiteral("8462"));
  EXPECT_EQ(shown(users, 64, 1), QStringLiteral("502413"));
  EXPECT_EQ(shown(users, 62, 0), QString::fromUtf8("Coação"));
  auto* zones = find<ZonesGrid>("ZonesGrid");
  ASSERT_NE(zones, nullptr);
  ASSERT_EQ(zones->model()->rowCount(), 24);
  for (int zone = 1; zone <= 24; ++zone) {
    EXPECT_EQ(shown(zones, zone, 2), QStringLiteral("Sim")) << zone;
  }
  auto* names = find<NameGrid>("SGNameUsers");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(shown(names, 1, 1), QString::fromUtf8("Usuário Master"));
  auto* codes = find<CodesGrid>("CodesGrid");
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(shown(codes, 153, 2), QStringLiteral("0D"));
  auto* events = find<EventsGrid>("EventsGrid");
  ASSERT_NE(events, nullptr);
  // No events before the first download or open: the headers over empty rows, the last one
  // current and in view.
  ASSERT_EQ(events->rowCount(), 256);
  EXPECT_EQ(events->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Evento"));
  for (int row : {1, 128, 256}) {
    for (int column = 0; column < events->columnCount(); ++column) {
      EXPECT_EQ(shown(events, row, column), QString()) << row << "," << column;
    }
  }
  EXPECT_EQ(events->currentRow(), 255);
  showPageOf(events);
  EXPECT_EQ(events->verticalScrollBar()->value(), events->verticalScrollBar()->maximum());
  EXPECT_GT(events->verticalScrollBar()->maximum(), 0);

  // Opening (even a cancelled open) shows the list: 256 rows of "-" numbered 1 to 256.
  window().OpenEventsExecute();
  EXPECT_EQ(shown(events, 256, 0), QStringLiteral("256"));
  EXPECT_EQ(shown(events, 256, 2), QStringLiteral("-"));
}

TEST_F(WindowGridsTest, WriteBackStoresAnOpenCodeEditor) {
  auto* users = find<PassGrid>("PassGrid");
  ASSERT_NE(users, nullptr);
  showPageOf(users);
  const QModelIndex code = users->model()->index(4, 1);  // slot 4
  users->scrollTo(code);
  QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualRect(code).center());
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  EXPECT_EQ(editor->objectName(), QStringLiteral("MEdtPasswd"));
  QTest::keyClicks(editor, QStringLiteral("1234"));
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  const image::ConfigImage& image = window().configImage();
  EXPECT_EQ(image[12], 0x12);
  EXPECT_EQ(image[13], 0x34);
  EXPECT_EQ(image[14], 0xAA);
}

TEST_F(WindowGridsTest, GridsFollowTheSixDigitOptionAndTheModel) {
  auto* users = find<PassGrid>("PassGrid");
  auto* six = find<QCheckBox>("ChkBoxSenhaSeisDigitos");
  ASSERT_TRUE(users && six);
  six->click();
  EXPECT_EQ(shown(users, 1, 1), QStringLiteral("830600"));
  six->click();
  EXPECT_EQ(shown(users, 1, 1), QStringLiteral("8306"));

  auto* model = find<RadioGroup>("RadioGroup_modelo_KVR");
  ASSERT_NE(model, nullptr);
  model->button(2)->click();  // the 48-zone model
  QApplication::processEvents();
  auto* zones = find<ZonesGrid>("ZonesGrid");
  auto* zoneNames = find<NameGrid>("SGNameZones");
  ASSERT_TRUE(zones && zoneNames);
  EXPECT_EQ(zones->model()->rowCount(), 48);
  EXPECT_EQ(zoneNames->model()->rowCount(), 48);
  EXPECT_EQ(shown(zones, 12, 4), QString::fromUtf8("Não"));
  EXPECT_EQ(shown(zones, 30, 4), QStringLiteral("N/A"));
}

}  // namespace
}  // namespace zelvox::ui::grids
