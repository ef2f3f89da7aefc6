// The program's seven windows with the link's session, as the program starts them.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "link/engine/link_engine.h"
#include "program_settings_folder.h"
#include "settings/settings_file.h"
#include "ui/program_windows.h"
#include "ui/session/connect_dialog.h"
#include "ui/session/session_binding.h"
#include "ui/session/settings_dialog.h"
#include "ui/ui_resources.h"

namespace zelvox::ui::session {
namespace {

class ProgramWindowsTest : public ::testing::Test, protected ProgramSettingsFolder {
 protected:
  // The object name of the modal window `action` opens, closed again at once.
  static QString modalOpenedBy(QAction* action) {
    QString name;
    QObject guard;  // drops the check if it has not run by the end
    QTimer::singleShot(0, &guard, [&name] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        name = modal->objectName();
        modal->close();
      }
    });
    action->trigger();
    QApplication::processEvents();
    return name;
  }
};

TEST_F(ProgramWindowsTest, SevenWindowsInTheStartOrderOneOfEach) {
  ProgramWindows program(windowOptions(), SessionBinding::factory(sessionOptions(), link()));
  SessionBinding* binding = SessionBinding::of(program);
  ASSERT_NE(binding, nullptr);
  MainWindow& main = program.main();
  EXPECT_EQ(main.objectName(), QStringLiteral("TForm1"));

  const QStringList order{"TForm2", "TForm3", "TForm4", "TForm5", "TAboutBox", "TForm8"};
  QStringList created;
  for (const QObject* child : main.children()) {
    if (order.contains(child->objectName())) {
      created.append(child->objectName());
    }
  }
  EXPECT_EQ(created, order);  // each once, in the order they were made

  const AuxiliaryWindows& w = program.windows();
  EXPECT_EQ(w.TForm2, &binding->settingsDialog());
  EXPECT_EQ(w.TForm3, &binding->connectDialog());
  EXPECT_EQ(w.TForm2->windowTitle(), QString::fromUtf8("Configurações"));
  EXPECT_EQ(w.TForm3->windowTitle(), QStringLiteral("Conectar ao painel"));
  EXPECT_FALSE(binding->settingsDialog().PasswordEdited);

  EXPECT_EQ(modalOpenedBy(main.action(QStringLiteral("Configuration"))), QStringLiteral("TForm2"));
}

// The access password the program starts with is the one stored in the settings file, or
// the factory default; the session holds it, the window keeps no copy.
TEST_F(ProgramWindowsTest, AccessPasswordAtStartIsTheStoredOne) {
  const char* const stored[] = {nullptr, "123456"};
  for (const char* password : stored) {
    SCOPED_TRACE(password ? password : "none");
    const QString path = dir.filePath(QStringLiteral("settings2000.ini"));
    QFile::remove(path);
    if (password) {
      settings::ProgramSettings s;
      s.ModemDisabled = QStringLiteral("1");
      s.PanelPassword = QString::fromLatin1(password);
      ASSERT_TRUE(settings::SettingsFile(path, sessionOptions().protector).save(s).ok());
    } else {
      QFile file(path);  // no password stored
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[General]\r\nModemDisabled=1\r\n");
    }
    ProgramWindows program(windowOptions(), SessionBinding::factory(sessionOptions(), link()));
    SessionBinding* binding = SessionBinding::of(program);
    ASSERT_NE(binding, nullptr);
    binding->engine().InitModem();  // the start sequence's settings step
    EXPECT_EQ(binding->engine().session().PanelPassword, password ? password : "502413");
  }
}

// The modem start the session leaves on the event loop runs while the windows are there, and
// neither it nor a tick runs once they have gone.
TEST_F(ProgramWindowsTest, WhatASessionLeftOnTheEventLoopGoesWithIt) {
  {
    QFile ini(settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nModemDisabled=0\r\n[Serial]\r\nPort=/dev/ttyZX0\r\n");
  }
  serial.onWrite = [this](std::span<const std::uint8_t>) { serial.replyText("\r\nOK\r\n", 20); };
  SessionBinding::Options options = sessionOptions();
  options.initModemAtStart = true;
  for (const bool runWhileOpen : {true, false}) {
    SCOPED_TRACE(runWhileOpen);
    serial.opens.clear();
    {
      ProgramWindows program(windowOptions(), SessionBinding::factory(options, link()));
      if (runWhileOpen) {
        pump.runFor(100);
      }
    }
    EXPECT_EQ(serial.opens.size(), runWhileOpen ? 1U : 0U);
    pump.runFor(3000);  // the start left pending, and the ticks, find no session
    EXPECT_EQ(serial.opens.size(), runWhileOpen ? 1U : 0U);
  }
}

// Counts the paints a widget gets.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
  int paints = 0;
};

// The Online page's clock label gets a new text once a minute: the label is repainted, not the
// page's sheet with its scroll bars; a page that grows still gets the scroll range it needs.
TEST_F(ProgramWindowsTest, ANewClockTextRepaintsTheLabelAloneAndTheSheetFollowsThePage) {
  ProgramWindows program(windowOptions(), SessionBinding::factory(sessionOptions(), link()));
  MainWindow& main = program.main();
  main.setPageVisible("TabSheet7", true);
  auto* sheet = main.pageControl()->findChild<QScrollArea*>(QStringLiteral("TabSheet7"));
  ASSERT_NE(sheet, nullptr);
  main.pageControl()->setCurrentWidget(sheet);
  main.resize(480, 360);  // smaller than the page: it scrolls
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  auto* clock = sheet->findChild<QLabel*>(QStringLiteral("Label19"));
  ASSERT_NE(clock, nullptr);
  sheet->ensureWidgetVisible(clock);
  PaintCount bar(sheet->verticalScrollBar());
  PaintCount label(clock);
  for (int settle = 0; settle < 100; ++settle) {  // the first paints, on a busy machine
    bar.paints = label.paints = 0;
    QTest::qWait(50);
    if (bar.paints + label.paints == 0)
      break;
  }
  const auto settleEvents = [] {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();  // each layout request posts the next
    }
  };
  clock->setText(QString::fromUtf8("Horário do painel: 07:06"));
  settleEvents();
  EXPECT_GT(label.paints, 0);
  EXPECT_EQ(bar.paints, 0);

  QWidget* page = sheet->widget();
  const int range = sheet->verticalScrollBar()->maximum();
  page->setMinimumHeight(page->height() + 200);
  settleEvents();
  EXPECT_EQ(sheet->verticalScrollBar()->maximum(), range + 200);
}

TEST_F(ProgramWindowsTest, WithoutASessionThereIsNoSettingsOrConnectDialog) {
  ProgramWindows program(windowOptions());
  EXPECT_EQ(program.session(), nullptr);
  EXPECT_EQ(SessionBinding::of(program), nullptr);
  EXPECT_EQ(program.windows().TForm2, nullptr);
  EXPECT_EQ(program.windows().TForm3, nullptr);
  EXPECT_NE(program.windows().TForm8, nullptr);
  // "Configurações" has nothing to show, and says nothing.
  EXPECT_EQ(modalOpenedBy(program.main().action(QStringLiteral("Configuration"))), QString());
}

// The settings and connect dialogs and the About box make their contents when first opened:
// opened from the window, each has its size and contents before it is placed, so it opens
// centred over the window, the About box with the product picture.
TEST_F(ProgramWindowsTest, DialogsMadeWhenFirstOpenedOpenCentredOverTheWindow) {
  ProgramWindows program(windowOptions(), SessionBinding::factory(sessionOptions(), link()));
  MainWindow& main = program.main();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

  struct Seen {
    QString name;
    QSize size, minimum, maximum;
    QPoint centre;
    QImage picture;
  };
  auto open = [&main](const char* action) {
    Seen seen;
    QObject guard;
    QTimer::singleShot(0, &guard, [&seen] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen = {modal->objectName(),
                modal->size(),
                modal->minimumSize(),
                modal->maximumSize(),
                modal->frameGeometry().center(),
                {}};
        if (auto* picture = modal->findChild<QLabel*>(QStringLiteral("ProgramIcon"))) {
          seen.picture = picture->pixmap().toImage();
        }
        modal->close();
      }
    });
    main.action(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
    return seen;
  };

  const Seen settings = open("Configuration");
  EXPECT_EQ(settings.name, QStringLiteral("TForm2"));
  EXPECT_EQ(settings.minimum, settings.maximum);
  EXPECT_EQ(settings.size, settings.minimum);
  EXPECT_GE(settings.size.width(), 328);
  EXPECT_GE(settings.size.height(), 353);
  EXPECT_LE((settings.centre - main.frameGeometry().center()).manhattanLength(), 2);

  const Seen about = open("About");
  EXPECT_EQ(about.name, QStringLiteral("TAboutBox"));
  EXPECT_EQ(about.size, QSize(298, 213));
  EXPECT_LE((about.centre - main.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_FALSE(about.picture.isNull());
  EXPECT_TRUE(about.picture == QIcon(productPicturePath()).pixmap(64, 64).toImage());

  const Seen connect = open("CallPanel");
  EXPECT_EQ(connect.name, QStringLiteral("TForm3"));
  EXPECT_FALSE(connect.size.isEmpty());
  EXPECT_LE((connect.centre - main.frameGeometry().center()).manhattanLength(), 2);

  // Opened again, the same.
  const Seen again = open("Configuration");
  EXPECT_EQ(again.size, settings.size);
  EXPECT_EQ(again.centre, settings.centre);
}

}  // namespace
}  // namespace zelvox::ui::session
