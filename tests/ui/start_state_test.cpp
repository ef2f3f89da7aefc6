// The window as the program starts, its actions, menus and auxiliary windows.
#include <QAccessible>
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <tuple>

#include "image/default_image.h"
#include "ui/about_box.h"
#include "ui/debug_window.h"
#include "ui/notice_box.h"
#include "ui/progress_panel.h"
#include "ui/ui_accessibles.h"
#include "window_fixture.h"

namespace zelvox::ui::testing {
namespace {

using StartState = WindowFixture;

// Checks the window as the fixture's SetUp leaves it, with no settings file written and no session
// source given, so the status reads "Desconectado" and the image must equal a freshly made default
// one.
TEST_F(StartState, CaptionPagesAndStatusAfterStart) {
  EXPECT_EQ(window().windowTitle(), QStringLiteral("Vantrel Zelvox V4.81"));
  QTabWidget* pages = window().pageControl();
  const QStringList captions{
      "Geral 1", "Geral 2",      "Zonas",  "Senhas",           "Comunicação", "PGM", "Mensagens",
      "Eventos", "Cód. Eventos", "Online", "Monitoramento IP", "Ethernet",    "GPRS"};
  // Stops the test on a mismatch, since the loop below indexes captions by page number and would
  // run past its end.
  ASSERT_EQ(pages->count(), captions.size());
  // Hidden pages still count in count(), so the loop covers all 13: indexes 0 to 8 ("Geral 1" to
  // "Cód. Eventos") are visible, 9 to 12 ("Online" to "GPRS") are not.
  for (int i = 0; i < pages->count(); ++i) {
    EXPECT_EQ(pages->tabText(i), captions[i]);
    // Online and the three network pages are hidden offline on the first model.
    EXPECT_EQ(pages->isTabVisible(i), i < 9) << captions[i].toStdString();
  }
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(window().statusText(0), QStringLiteral("Pronto"));
  EXPECT_EQ(window().statusText(1), QString());
  EXPECT_EQ(window().statusText(2), QStringLiteral("Desconectado"));
  EXPECT_EQ(window().configImage(), image::makeDefaultImage());
}

// Starts the window with a settings file already in place. The text has to come from the
// settingsText() override because SetUp writes the file before it creates the program; writing it
// in a test body would be too late for the start.
class StartWithSettings : public WindowFixture {
 protected:
  QByteArray settingsText() const override {
    return "[General]\nPassword=123456\n[Factory]\nMasterCode=1111\n";
  }
};

// The stored access password is the session's (its start is tested with the session);
// the window's default image never takes it.
TEST_F(StartWithSettings, DefaultImageKeepsTheFactoryPasswordWhateverIsStored) {
  // A slot takes three bytes starting at slot * 3, two digits to a byte, with the digit 0 held as
  // the nibble A. Slot 63 therefore begins at 189, where "50" reads 5A, and the "00" that ends
  // slot 0 reads AA.
  const image::ConfigImage& img = window().configImage();
  // Slot 63 ("Config. Remota"): 502413; slot 0 ("Master"): the factory code 1111 + "00".
  EXPECT_EQ(img[189], 0x5A);
  EXPECT_EQ(img[190], 0x24);
  EXPECT_EQ(img[191], 0x13);
  EXPECT_EQ(img[0], 0x11);
  EXPECT_EQ(img[1], 0x11);
  EXPECT_EQ(img[2], 0xAA);
}

// Covers the enabled state each action starts with, then how menu entries, which are QAction
// objects of their own, mirror the actions they stand for.
TEST_F(StartState, ActionsStartEnabledExceptTheTransfers) {
  const struct {
    const char* name;
    bool enabled;
  } cases[] = {{"OpenConfig", true},    {"SaveConfig", true},
               {"OpenEvents", true},    {"SaveEvents", true},
               {"Exit", true},          {"CallPanel", true},
               {"Configuration", true}, {"ConfigDownload", false},
               {"ConfigUpload", false}, {"EventsDownload", false},
               {"dwnmsgs", true},       {"ActSendMessages", true},
               {"About", true},         {"Action1", true}};
  for (const auto& c : cases) {
    QAction* a = window().action(QString::fromLatin1(c.name));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->isEnabled(), c.enabled) << c.name;
  }
  // The menu entries with their own captions follow their actions.
  auto* entry = find<QAction>("EventsDownloadMenu");
  EXPECT_EQ(entry->text(), QStringLiteral("B&aixar eventos"));
  EXPECT_FALSE(entry->isEnabled());
  // Only the action is changed here; the entry has to pick the change up by itself.
  window().action(QStringLiteral("EventsDownload"))->setEnabled(true);
  EXPECT_TRUE(entry->isEnabled());
  // This entry has no caption of its own, unlike "EventsDownloadMenu", so a new text on the action
  // must show in it.
  window().action(QStringLiteral("CallPanel"))->setText(QStringLiteral("Desconectar"));
  EXPECT_EQ(find<QAction>("CallPanelMenu")->text(), QStringLiteral("Desconectar"));
}

// The toolbars show their actions in order; the communication toolbar gives two of them
// captions of its own, which run and follow their actions like the menu's.
TEST_F(StartState, ToolbarsShowTheirEntriesInOrder) {
  const struct {
    const char* toolbar;
    QStringList captions;
  } cases[] = {
      {"ActionToolBar1",
       {"Sai&r", "Sa&lvar eventos...", "A&brir eventos...", "&Salvar configurações...",
        "&Abrir configurações..."}},
      {"ActionToolBar2",
       {"&Conectar ao painel...", "&Baixar configurações", "E&nviar configurações",
        "Baixar &eventos"}},
  };
  for (const auto& c : cases) {
    QStringList shown;
    // actions() returns the entries in the order they were added, separators included, so an added
    // separator would show up as an extra string and fail the comparison.
    for (const QAction* a : find<QToolBar>(c.toolbar)->actions()) {
      shown << a->text();
    }
    EXPECT_EQ(shown, c.captions) << c.toolbar;
  }
  for (const char* name : {"CallPanel", "ConfigUpload"}) {
    SCOPED_TRACE(name);
    QAction* target = window().action(QString::fromLatin1(name));
    // The temporary string lives until the end of this statement, and find() copies the name into
    // a QString at once, so passing c_str() is fine.
    auto* entry = find<QAction>((std::string(name) + "Tool").c_str());
    ASSERT_NE(entry, nullptr);
    // QIcon has no equality operator; equal cache keys show that both actions share the same icon
    // data.
    EXPECT_EQ(entry->icon().cacheKey(), target->icon().cacheKey());
    // Comes before trigger() because a disabled action ignores it, and "ConfigUpload" starts
    // disabled.
    target->setEnabled(true);
    // The spy watches the target rather than the entry, so a count of 1 proves that the entry
    // forwards its trigger, and does so once; a doubled connection would give 2.
    QSignalSpy triggered(target, &QAction::triggered);
    entry->trigger();
    EXPECT_EQ(triggered.count(), 1);
    target->setEnabled(false);
    EXPECT_FALSE(entry->isEnabled());
  }
  window().action(QStringLiteral("CallPanel"))->setText(QStringLiteral("Desconectar"));
  EXPECT_EQ(find<QAction>("CallPanelTool")->text(), QStringLiteral("Desconectar"));
}

TEST_F(StartState, ActionsShowTheIconsOfTheIconList) {
  const struct {
    const char* name;
    int icon;
  } cases[] = {{"OpenConfig", 0},     {"SaveConfig", 1},     {"OpenEvents", 0},
               {"SaveEvents", 1},     {"Exit", 5},           {"CallPanel", 6},
               {"Configuration", 3},  {"ConfigDownload", 7}, {"ConfigUpload", 8},
               {"EventsDownload", 9}, {"About", 4}};
  // The null check is needed beside the key comparison: null icons all have the cache key 0, so
  // two missing icons would compare as equal.
  for (const auto& c : cases) {
    const QIcon shown = window().action(QString::fromLatin1(c.name))->icon();
    EXPECT_FALSE(shown.isNull()) << c.name;
    EXPECT_EQ(shown.cacheKey(), window().actionImage(c.icon).cacheKey()) << c.name;
  }
  // The icon of a session being set up or open is one of its own.
  EXPECT_FALSE(window().actionImage(10).isNull());
  EXPECT_NE(window().actionImage(10).cacheKey(), window().actionImage(6).cacheKey());
  // Tries an index below the list, the gap at 2 inside it, and 11, just past the last icon used
  // here; each must give a null icon.
  for (int outside : {-1, 2, 11}) {
    EXPECT_TRUE(window().actionImage(outside).isNull()) << outside;
  }
}

TEST_F(StartState, MessageButtonsRunAndFollowTheirActions) {
  const struct {
    const char* button;
    const char* caption;
    const char* action;
  } cases[] = {{"BtnDwnloadMsgs", "Baixar mensagens", "dwnmsgs"},
               {"Button7", "Enviar Mensagens", "ActSendMessages"}};
  window().pageControl()->setCurrentWidget(find<QWidget>("TabSheet10"));
  for (const auto& c : cases) {
    auto* b = find<QPushButton>(c.button);
    QAction* a = window().action(QString::fromLatin1(c.action));
    ASSERT_TRUE(b && a) << c.button;
    EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    // Made anew for each button, so the count starts from zero in every case.
    QSignalSpy triggered(a, &QAction::triggered);
    b->click();
    EXPECT_EQ(triggered.count(), 1) << c.button;
    // Switched off and on again to see the button follow in both directions; a button that only
    // copied the state once would fail here.
    a->setEnabled(false);
    EXPECT_FALSE(b->isEnabled()) << c.button;
    a->setEnabled(true);
    EXPECT_TRUE(b->isEnabled()) << c.button;
  }
}

TEST_F(StartState, DebugIsReachedOnlyThroughItsShortcut) {
  QAction* debug = window().action(QStringLiteral("Action1"));
  // findChildren searches recursively, so submenus are covered along with the top-level menus.
  for (const QMenu* menu : window().menuBar()->findChildren<QMenu*>()) {
    EXPECT_FALSE(menu->actions().contains(debug));
  }
  for (const QToolBar* bar : window().findChildren<QToolBar*>()) {
    EXPECT_FALSE(bar->actions().contains(debug));
  }
  // Shortcuts are matched against the active window, so the key press below would do nothing until
  // the window system has activated this one.
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QTest::keyClick(&window(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  DebugWindow* shown = window().windows().TForm5;
  ASSERT_TRUE(shown->isVisible());
  const QStringList lines = shown->text().split(u'\n');
  // 256 bytes at 16 to a line give 16 lines. Each holds a 6-character offset such as "0000: " and
  // 16 two-digit bytes with 15 spaces between them: 6 + 32 + 15 = 53. The last line starts at 240,
  // which is 00F0.
  ASSERT_EQ(lines.size(), 16);
  for (const QString& line : lines) {
    EXPECT_EQ(line.size(), 53) << line.toStdString();
  }
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0000: ")));
  EXPECT_TRUE(lines[15].startsWith(QStringLiteral("00F0: ")));
  // The columns line up: the text is in the desktop's fixed-pitch font.
  const auto* memo = shown->findChild<QWidget*>(QStringLiteral("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

TEST_F(StartState, DebugTextIsASnapshotRefreshedOnEachOpening) {
  // Must be a reference: the test writes to the window's own image and then watches whether the
  // debug text follows.
  image::ConfigImage& img = window().configImage();
  // Bytes 0 and 255 are the first and last of the dump, so startsWith and endsWith can find them
  // without parsing the lines.
  img[0] = 0x5A;
  img[255] = 0xC3;
  window().Action1Execute();
  DebugWindow* debug = window().windows().TForm5;
  EXPECT_TRUE(debug->text().startsWith(QStringLiteral("0000: 5A ")));
  EXPECT_TRUE(debug->text().endsWith(QStringLiteral(" C3")));
  img[0] = 0x11;
  window().Action1Execute();  // still open: no refresh
  EXPECT_TRUE(debug->text().startsWith(QStringLiteral("0000: 5A ")));
  // Closing is what makes the next Action1Execute() an opening again, and so lets the value
  // written while the window was open appear.
  debug->close();
  window().Action1Execute();
  EXPECT_TRUE(debug->text().startsWith(QStringLiteral("0000: 11 ")));
}

TEST_F(StartState, AboutBoxShowsBothVersions) {
  AboutBox* about = window().windows().TAboutBox;
  EXPECT_EQ(about->windowTitle(), QStringLiteral("Sobre..."));
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("LblSwVersion"))->text(),
            QStringLiteral("Versão 4.81"));
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("LblProtVersion"))->text(),
            QStringLiteral("Estrutura V. 4.8"));
}

// No modal closer is armed here, so a question box raised on the way out would hold the test up
// instead of being dismissed.
TEST_F(StartState, ExitClosesTheWindowWhenOffline) {
  window().ExitExecute();
  EXPECT_FALSE(window().isVisible());
}

TEST_F(StartState, CloseWhileConnectedAsksFirst) {
  panel.Connected = true;
  window().setSessionSource(&panel);
  // Has to be armed before ExitExecute(), which does not return while the question is open. The
  // closer is a 10 ms timer that fires inside the box's own event loop, stores the texts in
  // modalText and closes the box.
  closeNextModal();  // the question is dismissed: "Cancelar"
  window().ExitExecute();
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(modalText.contains(QStringLiteral("Ainda conectado a central, deseja desconectar?")));
}

TEST_F(StartState, PageChangeFocusesTheGridOfZonesAndUsers) {
  window().activateWindow();
  // hasFocus() is true only in the active window, so the checks below mean nothing until
  // activation has happened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QTabWidget* pages = window().pageControl();
  const struct {
    const char* page;
    const char* focused;  // nullptr: the focus stays where it was
  } cases[] = {{"TabSheet6", "ZonesGrid"}, {"TabSheet1", "PassGrid"}, {"TabSheet3", nullptr}};
  // The cases share one window and their order matters: "TabSheet1" moves the focus off
  // "ZonesGrid" before the last case checks that "ZonesGrid" does not have it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    pages->setCurrentWidget(find<QWidget>(c.page));
    if (c.focused) {
      EXPECT_TRUE(find<QWidget>(c.focused)->hasFocus());
    } else {
      EXPECT_FALSE(find<QWidget>("ZonesGrid")->hasFocus());
    }
  }
}

// ShowNotice() returns only once the box is gone, so the test acts on the open box from a timer,
// one step per tick, while the call below is still running.
TEST(NoticeBox, OnlyOkClosesItAndLaterNoticesWait) {
  NoticeBox box;
  QStringList seen;
  int step = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    // Ticks that find no box on screen are skipped without advancing step, so the sequence does
    // not depend on how quickly a notice appears.
    if (!box.isVisible()) {
      return;
    }
    // Tick 1 records the first notice, presses Escape and queues the second; tick 2 finds the
    // first still there and tries close(); tick 3 presses OK; tick 4 meets the second notice and
    // dismisses it.
    switch (step++) {
      case 0:
        seen << box.text();
        QTest::keyClick(&box, Qt::Key_Escape);      // ignored
        box.ShowNotice(QStringLiteral("segunda"));  // waits for the first
        break;
      case 1:
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.text(), seen.last());
        box.close();  // no close button: ignored as well
        break;
      case 2:
        EXPECT_TRUE(box.isVisible());
        box.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
        break;
      // Also takes any further notice, so one shown too often would appear as an extra entry in
      // seen rather than leave the test hanging.
      default:
        seen << box.text();
        box.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
        break;
    }
  });
  driver.start(5);
  // By the time this returns both notices have been shown and dismissed, which is why seen can be
  // compared straight away.
  box.ShowNotice(QString::fromUtf8("Modem não responde corretamente"));
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(seen, QStringList({QString::fromUtf8("Modem não responde corretamente"),
                               QStringLiteral("segunda")}));
}

TEST(ProgressPanel, FillAndTruncatedPercent) {
  // Both results round down, and a total of 0 gives an empty text and no fill. The fill comes from
  // the byte counts, not from the rounded percent: 2 of 3 gives 2 * 200 / 3 = 133 pixels, where
  // 66% of 200 would give 132.
  const struct {
    int bytes, total;
    const char* text;
    int fill;  // of a 200-pixel panel
  } cases[] = {{0, 0, "", 0},      {5, 0, "", 0},       {0, 3, "0%", 0},        {1, 3, "33%", 66},
               {2, 3, "66%", 133}, {3, 3, "100%", 200}, {699, 699, "100%", 200}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPanel::percentText(c.bytes, c.total), QString::fromLatin1(c.text))
        << c.bytes << "/" << c.total;
    EXPECT_EQ(ProgressPanel::fillWidth(c.bytes, c.total, 200), c.fill) << c.bytes << "/" << c.total;
  }
}

TEST(ProgressPanel, PaintsGreenOnlyOverThePartDone) {
  ProgressPanel panel;
  panel.resize(200, 20);
  const QColor green(0, 255, 0);
  // grab() renders the widget anew on each call, without it being shown, so every reading reflects
  // the latest setProgress().
  auto pixel = [&panel](int x) { return panel.grab().toImage().pixelColor(x, 2); };
  EXPECT_NE(pixel(1), green);  // no total: blank
  panel.setProgress(1, 3);
  EXPECT_EQ(pixel(1), green);
  // One third of 200 pixels is 66, filling columns 0 to 65. Column 65 is thus the last green one,
  // and 67 lies clear of the edge.
  EXPECT_EQ(pixel(65), green);
  EXPECT_NE(pixel(67), green);
  panel.setProgress(3, 3);
  EXPECT_EQ(pixel(199), green);
}

// A screen reader finds the transfer progress as a progress bar and reads its value.
TEST_F(StartState, ProgressReadsAsAProgressBarWithItsValue) {
  // This local hides the fixture's session record of the same name for the rest of the test.
  auto* panel = find<ProgressPanel>("StatusBarPanel1");
  // Qt keeps the interface in its own cache and owns it, so the test must not delete it.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(panel);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ProgressBar);
  EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
  ASSERT_NE(a->valueInterface(), nullptr);
  EXPECT_EQ(a->valueInterface()->minimumValue().toInt(), 0);
  EXPECT_EQ(a->valueInterface()->maximumValue().toInt(), 100);
  // The interface fetched above stays in use while the progress changes, so its values must be
  // read live. With a total of 0 the number is 0 although the text is empty.
  for (const auto& [bytes, total, value] : {std::tuple{0, 0, 0}, std::tuple{1, 3, 33},
                                            std::tuple{699, 699, 100}}) {
    window().setProgress(bytes, total);
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), value) << bytes << "/" << total;
    EXPECT_EQ(a->text(QAccessible::Value), ProgressPanel::percentText(bytes, total));
  }
}

// Fields whose caption is a separate label are named by it (and it is their buddy), so a
// screen reader says what each field is.
TEST_F(StartState, FieldsAreNamedByTheirLabels) {
  const struct {
    const char* field;
    const char* name;
  } cases[] = {
      {"SpinEdit2", "Tempo de entrada A"},
      {"SpinEdit_max_trig", "Número de disparos para cancelar uma zona"},
      {"SpinEdit4", "Tempo de Zona Inteligente"},
      {"SEDTMFLevel", "Amplitude do sinal DTMF enviado"},
  };
  for (const auto& c : cases) {
    // Looked up before the labels are searched, because find() builds the field's page if it is
    // not there yet, and the label may be created only then.
    auto* field = find<QWidget>(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
              QString::fromUtf8(c.name))
        << c.field;
    // The accessible name alone would not show how it was set, so the label's buddy link is
    // checked separately by searching every label of the window.
    bool buddy = false;
    for (const QLabel* label : window().findChildren<QLabel*>()) {
      buddy = buddy || label->buddy() == field;
    }
    EXPECT_TRUE(buddy) << c.field;
  }
  // For this grid only the accessible name is checked, not a buddy label.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(find<QWidget>("SGNameZones"))
                ->text(QAccessible::Name),
            QStringLiteral("Nomes das Zonas"));
}

// What the label says, as the widgets draw it: a mark "&" is not read, a doubled "&&" reads
// as one "&".
TEST(AccessibleNames, LabelsReadWithoutTheirMnemonicMarks) {
  // Edge cases include a mark with nothing after it, which is dropped ("fim&" reads "fim", and "&"
  // alone reads as nothing), and several marks in one label, which all go ("a&b&c" reads "abc").
  const struct {
    const char* label;
    const char* read;
  } cases[] = {
      {"", ""},         {"Tempo", "Tempo"}, {"&Sair", "Sair"},   {"Te&mpo", "Tempo"},
      {"A && B", "A & B"}, {"&&&x", "&&x"},  {"fim&", "fim"},     {"&", ""},
      {"&&", "&"},      {"a&b&c", "abc"},   {"Ação &Nº", "Ação Nº"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withoutMnemonicMarks(QString::fromUtf8(c.label)), QString::fromUtf8(c.read))
        << c.label;
  }
}

}  // namespace
}  // namespace zelvox::ui::testing
