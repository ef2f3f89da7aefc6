// The program's windows on a real X display (run under Xvfb): what the window system sees
// of them, stacking and the keyboard focus, which the offscreen platform does not model.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include "program_settings_folder.h"
#include "settings/settings_file.h"
#include "ui/notice_box.h"
#include "ui/program_windows.h"
#include "ui/radio_group.h"
#include "ui/session/session_binding.h"

namespace zelvox::ui::session {
namespace {

class DesktopTest : public ::testing::Test, protected ProgramSettingsFolder {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      GTEST_SKIP() << "needs a display";
    }
    QFile ini(settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nModemDisabled=1\r\n");
  }
  void TearDown() override { QApplication::setFont(font_); }

  // The desktop's font at this size in points; 0 is the layout's own font.
  void useDesktopFont(int points) {
    QFont f = font_;
    if (points > 0) {
      f.setPointSize(points);
    }
    QApplication::setFont(f);
  }

  // The program's windows at their first size, with every page's tab shown: the network
  // model shows every page; the Online tab comes with a session.
  std::unique_ptr<ProgramWindows> shownWithEveryTab() {
    auto program = std::make_unique<ProgramWindows>(
        windowOptions(), SessionBinding::factory(sessionOptions(), link()));
    MainWindow& main = program->main();
    auto* model = main.findChild<RadioGroup*>(QStringLiteral("RadioGroup_modelo_KVR"));
    EXPECT_NE(model, nullptr);
    if (model) {
      model->setIndex(3);
      emit model->clicked(3);
    }
    main.setPageVisible("TabSheet7", true);
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    return program;
  }

 private:
  QFont font_ = QApplication::font();
};

// The notice that follows "Ok" in "Configurações" opens in front of the dialog and takes the
// focus, so the user sees what to acknowledge; afterwards it belongs to the main window again.
TEST_F(DesktopTest, TheNoticeAfterSettingsOkIsInFrontAndActive) {
  ProgramWindows program(windowOptions(), SessionBinding::factory(sessionOptions(), link()));
  MainWindow& main = program.main();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QWidget* settings = program.windows().TForm2;
  NoticeBox* notice = program.windows().TForm8;

  struct Seen {
    bool notice = false;
    bool active = false;
    bool focused = false;
    bool childOfDialog = false;
    bool transientForDialog = false;
    QString text;
  } seen;
  QObject guard;
  QTimer::singleShot(0, &guard, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), settings);
    // A refused change: the new password's confirmation differs.
    auto* fresh = settings->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"));
    fresh->setFocus();
    fresh->selectAll();
    QTest::keyClicks(fresh, QStringLiteral("123456"));
    QTimer::singleShot(0, &guard, [&] {
      // Active for the window system: the window that takes the keyboard.
      seen.active = QTest::qWaitForWindowActive(notice, 2000) &&
                    QGuiApplication::focusWindow() == notice->windowHandle();
      seen.notice = QApplication::activeModalWidget() == notice;
      seen.focused =
          notice->focusWidget() && notice->focusWidget()->objectName() == QLatin1String("BtnOk");
      seen.childOfDialog = notice->parentWidget() == settings;
      seen.transientForDialog =
          notice->windowHandle() &&
          notice->windowHandle()->transientParent() == settings->windowHandle();
      seen.text = notice->text();
      notice->findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    });
    settings->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  });
  main.action(QStringLiteral("Configuration"))->trigger();

  EXPECT_TRUE(seen.notice);
  EXPECT_TRUE(seen.active);
  EXPECT_TRUE(seen.focused);
  EXPECT_TRUE(seen.childOfDialog);
  EXPECT_TRUE(seen.transientForDialog);
  EXPECT_EQ(seen.text, QString::fromUtf8("A senha não foi alterada!"));
  EXPECT_FALSE(settings->isVisible());
  EXPECT_EQ(notice->parentWidget(), &main);
  EXPECT_TRUE(notice->isWindow());
}

// At the window's first size every tab fits the tab bar, with no scroll arrows: with the
// layout's font and with a 12 pt desktop font.
TEST_F(DesktopTest, EveryTabFitsTheWindowsFirstSize) {
  for (const int points : {0, 12}) {
    SCOPED_TRACE(points);
    useDesktopFont(points);
    const std::unique_ptr<ProgramWindows> program = shownWithEveryTab();
    MainWindow& main = program->main();
    const QTabBar* tabs = main.pageControl()->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << tabs->tabText(i).toStdString();
    }
    for (const auto* arrow : tabs->findChildren<QToolButton*>()) {
      EXPECT_FALSE(arrow->isVisible()) << "tab scroll arrows shown";
    }
  }
}

// At the window's first size no page scrolls, the Online page included and the pages built
// only when first shown, with the layout's font and with large desktop fonts (run again at
// 1.5 x scale).
TEST_F(DesktopTest, NoPageScrollsAtTheWindowsFirstSize) {
  for (const int points : {0, 12, 16}) {
    SCOPED_TRACE(points);
    useDesktopFont(points);
    const std::unique_ptr<ProgramWindows> program = shownWithEveryTab();
    MainWindow& main = program->main();
    const QSize first = main.size();
    QTabWidget* pages = main.pageControl();
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      auto* sheet = qobject_cast<QScrollArea*>(pages->widget(i));
      ASSERT_NE(sheet, nullptr);
      EXPECT_FALSE(sheet->verticalScrollBar()->isVisible()) << pages->tabText(i).toStdString();
      EXPECT_FALSE(sheet->horizontalScrollBar()->isVisible()) << pages->tabText(i).toStdString();
    }
    EXPECT_EQ(main.size(), first) << "the window changed its size on a page change";
  }
}

}  // namespace
}  // namespace zelvox::ui::session
