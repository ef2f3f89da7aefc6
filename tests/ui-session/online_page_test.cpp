// The Online page painted from an online monitor fed by a scripted panel: the LEDs, the zone
// grid's highlight and blink, the trouble ticker, the labels, and the clicks that queue
// commands.
#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "online/online_monitor.h"
#include "online/scripted_poll_link.h"
#include "ui/radio_group.h"
#include "ui/session/led_indicator.h"
#include "ui/session/online_page.h"
#include "ui/session/zone_grid.h"

namespace zelvox::ui::session {
namespace {

using online::test_support::ScriptedPollLink;
using Bytes = ScriptedPollLink::Bytes;

online::LocalDateTime fixedClock() {
  return {{2012, 12, 31}, {23, 59, 7}};
}

class OnlinePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.firmware = 0x16;
    link.AnswerPolls();
    page.setPollLink(&link);
    page.setPanelModelSource([this] { return link.model; });
    page.resize(760, 460);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }

  // One poll cycle whose status reply carries `set` (data byte index -> value).
  void poll(std::initializer_list<std::pair<int, std::uint8_t>> set = {}) {
    Bytes status = ScriptedPollLink::StatusData(link.model, link.firmware);
    for (const auto& [index, value] : set) {
      status[static_cast<std::size_t>(index)] = value;
    }
    link.replies[0x17] = status;
    ASSERT_TRUE(monitor.RunPollCycle(link));
    page.render();
  }

  // Online ticks with the page shown.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      monitor.RefreshOnlinePage({true, true, link.model});
      page.render();
    }
  }

  template <typename W>
  W* find(const char* name) {
    W* w = page.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // How the cell of zone `zone` (1-based) looks now: its label's area is mostly black when
  // highlighted, mostly the grid colour when normal; a cell without a label is all grid colour.
  enum class Look { Highlighted, Normal, Blank };
  Look look(int zone) {
    ZoneGrid* grid = page.zoneGrid();
    const QImage image = grid->grab().toImage();
    const int column = (zone - 1) % 10;
    const int row = (zone - 1) / 10;
    const QRect cell = grid->cellRect(column, row);
    int black = 0;
    int other = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor c = image.pixelColor(x * image.width() / grid->width(),
                                          y * image.height() / grid->height());
        if (c == QColor(Qt::black)) {
          ++black;
        } else if (c != ZoneGrid::background()) {
          ++other;
        }
      }
    }
    const int area = cell.width() * cell.height();
    if (black > area / 4) {
      return Look::Highlighted;
    }
    return black + other == 0 ? Look::Blank : Look::Normal;
  }

  online::OnlineMonitor monitor{fixedClock};
  ScriptedPollLink link;
  OnlinePage page{monitor};
};

TEST_F(OnlinePageTest, PartitionLedsFollowTheStatus) {
  struct Case {
    std::uint8_t d2;
    bool a;
    bool b;
  };
  for (const Case& c : {Case{0x00, false, false}, Case{0x01, true, false}, Case{0x02, false, true},
                        Case{0x03, true, true}}) {
    poll({{2, c.d2}});
    auto* ledA = find<LedIndicator>("LED_A");
    auto* ledB = find<LedIndicator>("LED_B");
    EXPECT_TRUE(ledA->isVisible());
    EXPECT_EQ(ledA->isLit(), c.a) << int(c.d2);
    EXPECT_EQ(ledB->isLit(), c.b) << int(c.d2);
    EXPECT_EQ(ledA->shownColor(), c.a ? ledA->color() : ledA->color().darker(400));
  }
  EXPECT_EQ(find<QLabel>("Label2")->text(), QString::fromUtf8("Partição A"));
  EXPECT_EQ(find<QLabel>("Label3")->text(), QString::fromUtf8("Partição B"));
}

TEST_F(OnlinePageTest, ZoneGridHighlightsByDisplayMode) {
  // Zone 1 open and violated, zone 9 open, zone 12 violated.
  poll({{3, 0x01}, {4, 0x01}, {5, 0x01}, {6, 0x08}});
  struct Case {
    int mode;
    int zone;
    Look steady;  // the look on both blink phases when the zone does not blink
    bool blinks;
  };
  const Case cases[] = {
      {0, 1, Look::Normal, true},  {0, 9, Look::Highlighted, false}, {0, 12, Look::Normal, true},
      {0, 2, Look::Normal, false}, {1, 1, Look::Highlighted, false}, {1, 12, Look::Normal, false},
      {2, 1, Look::Normal, true},  {2, 9, Look::Normal, false},      {0, 49, Look::Blank, false},
      {0, 50, Look::Blank, false},
  };
  auto* mode = find<RadioGroup>("RGShowZoneMode");
  for (const Case& c : cases) {
    mode->button(c.mode)->click();
    EXPECT_EQ(static_cast<int>(monitor.page().RGShowZoneMode), c.mode);
    std::array<Look, 2> seen{};
    for (Look& l : seen) {
      ticks(1);
      l = look(c.zone);
    }
    if (c.blinks) {
      EXPECT_NE(seen[0], seen[1]) << "mode " << c.mode << " zone " << c.zone;
    } else {
      EXPECT_EQ(seen[0], c.steady) << "mode " << c.mode << " zone " << c.zone;
      EXPECT_EQ(seen[1], c.steady) << "mode " << c.mode << " zone " << c.zone;
    }
  }
}

TEST_F(OnlinePageTest, ZonesPastTheModelsCountHaveNoLabel) {
  link.model = 0x08;          // 24 zones
  poll({{3 + 2 * 3, 0x01}});  // zone 25 open
  ticks(2);
  EXPECT_EQ(look(24), Look::Normal);
  EXPECT_EQ(look(25), Look::Blank);
}

// Records the areas the zone grid paints.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    return false;
  }
  QRegion painted;
  int paints = 0;
};

// The grid repaints only the cells that changed, and nothing on ticks that changed nothing:
// no blink without a violated zone, no repaint of a hidden page.
TEST_F(OnlinePageTest, ZoneGridRepaintsOnlyTheCellsThatChanged) {
  ZoneGrid* grid = page.zoneGrid();
  poll();
  ticks(2);
  // The page's first paints may still be on their way on a busy machine: wait until the grid
  // has gone a moment without painting before counting.
  PaintSpy spy(grid);
  for (int settle = 0; settle < 100; ++settle) {
    spy.paints = 0;
    QTest::qWait(50);
    if (spy.paints == 0)
      break;
  }
  spy.painted = {};

  ticks(12);  // nothing open or violated: the blink changes nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.paints, 0);

  poll({{3, 0x04}});  // zone 3 opens
  QCoreApplication::processEvents();
  EXPECT_GT(spy.paints, 0);
  EXPECT_TRUE(QRegion(grid->cellRect(2, 0)).subtracted(spy.painted).isEmpty());
  EXPECT_TRUE(spy.painted.subtracted(QRegion(grid->cellRect(2, 0))).isEmpty());
  EXPECT_TRUE(grid->shownCell(2, 0).highlighted);

  // Zone 3 violated as well: its cell blinks, and only its cell is repainted.
  poll({{3, 0x04}, {4, 0x04}});
  QCoreApplication::processEvents();
  spy.painted = {};
  spy.paints = 0;
  std::array<bool, 2> phases{};
  for (bool& p : phases) {
    ticks(1);
    QCoreApplication::processEvents();
    p = grid->shownCell(2, 0).highlighted;
  }
  EXPECT_NE(phases[0], phases[1]);
  EXPECT_GT(spy.paints, 0);
  EXPECT_TRUE(spy.painted.subtracted(QRegion(grid->cellRect(2, 0))).isEmpty());

  // Hidden, the page shows nothing new; shown again, it catches up at once.
  page.hide();
  spy.paints = 0;
  poll({{3, 0x00}, {4, 0x00}, {5, 0x01}});  // zone 3 closed, zone 9 open
  ticks(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.paints, 0);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_EQ(look(3), Look::Normal);
  EXPECT_EQ(look(9), Look::Highlighted);
}

// Following the computer's clock, the time picker (hours and minutes) is repainted when the
// minute it shows changes, not on every second.
TEST(OnlinePageClock, TheTimePickerRepaintsWhenItsMinuteChanges) {
  online::LocalDateTime now{{2012, 12, 31}, {23, 58, 50}};
  online::OnlineMonitor clocked([&now] { return now; });
  ScriptedPollLink link;
  link.AnswerPolls();
  OnlinePage page(clocked);
  page.setPollLink(&link);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  auto* time = page.findChild<QTimeEdit*>(QStringLiteral("DateTimePicker2"));
  ASSERT_NE(time, nullptr);
  const auto second = [&](int n) {
    for (int i = 0; i < 10; ++i) {  // one refresh of the pickers
      clocked.RefreshOnlinePage({true, true, link.model});
      page.render();
    }
    QCoreApplication::processEvents();
    now.time.second += n;
  };
  second(1);
  QTest::qWait(20);
  EXPECT_EQ(time->time().minute(), 58);
  PaintSpy spy(time);
  for (int i = 0; i < 5; ++i) {
    second(1);
  }
  EXPECT_EQ(spy.paints, 0);
  EXPECT_EQ(clocked.page().DateTimePicker2, (online::PickerTime{23, 58, 55}));
  now.time = {23, 59, 0};
  second(0);
  EXPECT_GT(spy.paints, 0);
  EXPECT_EQ(time->time().minute(), 59);
}

TEST_F(OnlinePageTest, TroubleTickerShowsTroublesInRedBold) {
  link.replies[0x14] = Bytes(15, 0);
  link.replies[0x14][0] = 0x01;  // trouble 0: mains failure
  poll();
  ticks(10);
  auto* list = find<QTableWidget>("SGShowTrouble");
  ASSERT_EQ(list->rowCount(), 6);
  QTableWidgetItem* bottom = list->item(3, 0);
  EXPECT_EQ(bottom->text(), QString::fromUtf8("Falta de rede elétrica"));
  EXPECT_EQ(bottom->foreground().color(), QColor(Qt::red));
  EXPECT_TRUE(bottom->font().bold());
  EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(list->currentRow(), 5);  // the last row, as from the start
  // Only rows 0-3 fit.
  EXPECT_LT(list->viewport()->height(), list->rowViewportPosition(4) + list->rowHeight(4));
}

TEST_F(OnlinePageTest, LabelsAndOutputsFromThePageState) {
  link.replies[0x19] = Bytes{0x44};  // siren and PGM 1 on
  poll({{16, 0x03}, {17, 0x48}, {20, 7}, {21, 5}, {22, 3}, {23, 9}, {24, 12}});
  const online::OnlinePageState& s = monitor.page();
  for (const auto& [name, text] :
       std::initializer_list<std::pair<const char*, std::string>>{{"Label4", s.Label4},
                                                                  {"Label5", s.Label5},
                                                                  {"Label19", s.Label19},
                                                                  {"Label20", s.Label20},
                                                                  {"Label23", s.Label23},
                                                                  {"Label24", s.Label24}}) {
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_EQ(find<QLabel>(name)->text(), QString::fromStdString(text)) << name;
  }
  EXPECT_EQ(find<QLabel>("Label19")->text(), QString::fromUtf8("Horário do painel: 07:05"));
  EXPECT_TRUE(find<QGroupBox>("GBStatusPGM")->isVisible());
  EXPECT_TRUE(find<LedIndicator>("JvLEDSirene")->isLit());
  EXPECT_TRUE(find<LedIndicator>("JvLEDPGM1")->isLit());
  EXPECT_FALSE(find<LedIndicator>("JvLEDPGM2")->isLit());
  EXPECT_EQ(find<QPushButton>("BtnPGM1")->text(), QStringLiteral("Desliga PGM 1"));
  EXPECT_TRUE(find<QPushButton>("BtnSirene")->isEnabled());
}

TEST_F(OnlinePageTest, ClicksQueueCommands) {
  link.replies[0x19] = Bytes{0x04};
  poll();
  ZoneGrid* grid = page.zoneGrid();
  // Zone 12 is column 1, row 1: bit 3 of byte 1.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(1, 1).center());
  EXPECT_EQ(monitor.requests().BypassSelection[1], 0x08);
  EXPECT_TRUE(monitor.requests().BypassRequest);
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(1, 1).center());
  EXPECT_EQ(monitor.requests().BypassSelection[1], 0x00);

  find<QPushButton>("BtnSirene")->click();
  EXPECT_EQ(monitor.requests().OutputRequest, 0x40);
  for (const char* name : {"BtnSirene", "BtnPGM1", "BtnPGM2"}) {
    EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
  }
  find<QPushButton>("BtnLimparDisparos")->click();
  EXPECT_TRUE(monitor.requests().ClearTriggersRequest);
  EXPECT_FALSE(find<QPushButton>("BtnLimparDisparos")->isEnabled());

  link.requests.clear();
  poll();
  const auto codes = link.Codes();
  for (std::uint8_t code : {0x1B, 0x19, 0x1C}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << int(code);
  }
}

// What a screen reader reads of the page, through the interfaces AT-SPI serves: each light
// its caption and state, and the zone grid a 5 x 10 table of 48 cells named by zone number
// and state; pressing a cell bypasses its zone as a click does.
TEST_F(OnlinePageTest, ScreenReaderReadsTheLightsAndTheZones) {
  // Partition A armed; zone 1 open and violated, zone 9 open, zone 12 violated.
  poll({{2, 0x01}, {3, 0x01}, {4, 0x01}, {5, 0x01}, {6, 0x08}});
  ZoneGrid* grid = page.zoneGrid();
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(6, 0).center());  // zone 7
  page.render();

  const struct {
    const char* light;
    const char* name;
  } lights[] = {{"LED_A", "Partição A: ativada"},
                {"LED_B", "Partição B: desativada"},
                {"JvLEDPGM1", "PGM 1: desligada"}};
  for (const auto& l : lights) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(find<LedIndicator>(l.light));
    ASSERT_NE(a, nullptr) << l.light;
    EXPECT_EQ(a->role(), QAccessible::StaticText) << l.light;
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(l.name));
  }
  for (const char* light : {"JvLEDSirene", "JvLEDPGM2"}) {
    const QString name =
        QAccessible::queryAccessibleInterface(find<LedIndicator>(light))->text(QAccessible::Name);
    EXPECT_TRUE(name.endsWith(QStringLiteral(": ligada")) ||
                name.endsWith(QStringLiteral(": desligada")))
        << light << " " << name.toStdString();
  }

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Estado das zonas"));
  EXPECT_EQ(table->childCount(), 48);
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(table->tableInterface()->rowCount(), 5);
  EXPECT_EQ(table->tableInterface()->columnCount(), 10);
  const struct {
    int row;
    int column;
    const char* name;
  } cells[] = {{0, 0, "01: violada, aberta"}, {0, 8, "09: aberta"}, {1, 1, "12: violada"},
               {0, 6, "07: anulada"},          {0, 4, "05: normal"}, {4, 7, "48: normal"}};
  for (const auto& c : cells) {
    QAccessibleInterface* cell = table->tableInterface()->cellAt(c.row, c.column);
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(cell->parent(), table);
    EXPECT_EQ(table->indexOfChild(cell), c.row * 10 + c.column);
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.column);
    EXPECT_TRUE(grid->rect().contains(grid->mapFromGlobal(cell->rect().center())));
  }
  EXPECT_EQ(table->tableInterface()->cellAt(4, 8), nullptr);  // no zone 49
  EXPECT_EQ(table->child(48), nullptr);

  // Pressing zone 7 takes it out of the bypass selection again.
  QAccessibleInterface* seven = table->child(6);
  ASSERT_NE(seven->actionInterface(), nullptr);
  seven->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(monitor.requests().BypassSelection[0], 0x00);
  EXPECT_EQ(seven->text(QAccessible::Name), QStringLiteral("07: normal"));
}

TEST_F(OnlinePageTest, ArmButtonWaitsUntilACycleTakesItsRequest) {
  poll();
  auto* arm = find<QPushButton>("BtnAtvDtv");
  ASSERT_TRUE(arm->isEnabled());
  link.requests.clear();
  link.onWait = [this] {
    page.render();  // as the ticks inside the wait do
    EXPECT_FALSE(find<QPushButton>("BtnAtvDtv")->isEnabled());
    monitor.RunPollCycle(link);
  };
  arm->click();
  ASSERT_FALSE(link.requests.empty());
  EXPECT_EQ(link.requests.front(), (Bytes{0x02, 0x16, 0x00}));
  EXPECT_FALSE(monitor.requests().ArmRequest);
  // The status reply of the same cycle gave the button back.
  EXPECT_TRUE(arm->isEnabled());

  // No cycle can take it: the click returns at once and the request waits.
  link.onWait = nullptr;
  link.transferRunning = true;
  arm->click();
  EXPECT_TRUE(monitor.requests().ArmRequest);
  EXPECT_EQ(link.waits, 1);
}

TEST_F(OnlinePageTest, ClockPickersFollowTheComputerUnlessTheUserSetsThem) {
  poll();
  ticks(10);
  auto* date = find<QDateEdit>("DateTimePicker1");
  EXPECT_EQ(date->date(), QDate(2012, 12, 31));
  EXPECT_FALSE(date->isEnabled());

  find<QCheckBox>("CheckBox2")->setChecked(false);
  EXPECT_FALSE(monitor.page().CheckBox2);
  ticks(10);
  EXPECT_TRUE(date->isEnabled());
  date->setDate(QDate(2013, 2, 1));
  EXPECT_EQ(monitor.page().DateTimePicker1, (online::PickerDate{2013, 2, 1}));
  ticks(10);
  EXPECT_EQ(date->date(), QDate(2013, 2, 1));

  find<QPushButton>("Button4")->click();
  EXPECT_TRUE(monitor.requests().ClockRequest);
  EXPECT_FALSE(find<QPushButton>("Button4")->isEnabled());
}

}  // namespace
}  // namespace zelvox::ui::session
