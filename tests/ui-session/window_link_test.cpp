// How the engine's reports reach the real main window: the connect command's caption, icon
// and state, every control the engine drives, the session record, the status bar and the
// active page.
#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "link/engine/link_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/session/connect_dialog.h"
#include "ui/session/window_link.h"

namespace zelvox::ui::session {
namespace {

using link::Control;

class WindowLinkTest : public ::testing::Test {
 protected:
  WindowLinkTest() {
    MainWindow::Options options;
    options.settingsPath = dir.filePath(QStringLiteral("settings2000.ini"));
    program = std::make_unique<ProgramWindows>(options);
    dialog = new ConnectDialog(&main());
    window = std::make_unique<WindowLink>(main(), *dialog);
    main().show();
  }

  MainWindow& main() { return program->main(); }

  QTemporaryDir dir;
  common::PanelSession panel;  // the engine's record, as the window reads it
  std::unique_ptr<ProgramWindows> program;
  ConnectDialog* dialog = nullptr;
  std::unique_ptr<WindowLink> window;
};

TEST_F(WindowLinkTest, ConnectCommandFollowsTheEngine) {
  struct Case {
    link::CallPanelState state;
    const char* caption;
  };
  const Case cases[] = {
      {{link::CallPanelCaption::Cancel, 10, true}, "Cancelar"},
      {{link::CallPanelCaption::Disconnect, 10, false}, "Desconectar"},
      {{link::CallPanelCaption::Connect, 6, true}, "Conectar ao painel..."},
  };
  QAction* callPanel = main().action(QStringLiteral("CallPanel"));
  const QIcon idle = callPanel->icon();
  for (const Case& c : cases) {
    window->callPanelChanged(c.state);
    EXPECT_EQ(callPanel->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(callPanel->isEnabled(), c.state.enabled) << c.caption;
    EXPECT_EQ(callPanel->icon().cacheKey() == idle.cacheKey(), c.state.icon == 6) << c.caption;
  }
}

TEST_F(WindowLinkTest, EveryControlTheEngineDrivesIsInTheWindow) {
  struct Case {
    Control control;
    const char* name;
    bool isAction;
  };
  const Case cases[] = {
      {Control::ConfigDownload, "ConfigDownload", true},
      {Control::ConfigUpload, "ConfigUpload", true},
      {Control::EventsDownload, "EventsDownload", true},
      {Control::ActSendMessages, "ActSendMessages", true},
      {Control::BtnDwnloadMsgs, "dwnmsgs", true},
      {Control::DownCodEve, "DownCodEve", false},
      {Control::UpCodEv, "UpCodEv", false},
  };
  for (const Case& c : cases) {
    for (const link::ControlState state :
         {link::ControlState{true, false}, link::ControlState{false, true},
          link::ControlState{true, true}}) {
      window->controlChanged(c.control, state);
      if (c.isAction) {
        QAction* a = main().action(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->isVisible(), state.visible) << c.name;
        // A hidden action cannot be triggered, so it reads as disabled.
        EXPECT_EQ(a->isEnabled(), state.enabled && state.visible) << c.name;
      } else {
        // The first state reaches a page not built yet once it is built.
        QWidget* w = main().pageWidget(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->isVisibleTo(w->parentWidget()), state.visible) << c.name;
        EXPECT_EQ(w->isEnabled(), state.enabled) << c.name;
      }
    }
  }
}

TEST_F(WindowLinkTest, APageBuiltLateTakesTheLastStateOfItsControls) {
  QTabWidget* pages = main().pageControl();
  const int codes = pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("TabSheet8")));
  ASSERT_FALSE(main().isPageBuilt(codes));
  window->controlChanged(Control::DownCodEve, {false, true});
  window->controlChanged(Control::UpCodEv, {true, false});
  window->controlChanged(Control::DownCodEve, {true, false});
  EXPECT_FALSE(main().isPageBuilt(codes));  // the engine's reports build no page
  pages->setCurrentIndex(codes);
  ASSERT_TRUE(main().isPageBuilt(codes));
  for (const char* name : {"DownCodEve", "UpCodEv"}) {
    auto* w = pages->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->isVisibleTo(w->parentWidget())) << name;
    EXPECT_FALSE(w->isEnabled()) << name;
  }
}

// A session's course as the engine tells it: the session opens (the model selector is fixed
// by the panel), the first status gives a panel below firmware 1.3 (no event lists, no DTMF
// level; the communication page, built only now, takes that too), the first tick after the
// session puts the offline record back (all offered).
TEST_F(WindowLinkTest, TheSessionRecordSetsTheFirmwareAndModelEditors) {
  struct Case {
    common::PanelSession session;
    bool modelSelectable, eventLists, dtmfLevel;
  };
  const Case cases[] = {
      {{true, 0x00, 0x90}, false, true, true},
      {{true, 0x18, 0x12}, false, false, false},
      {{false, 0x18, 0x90}, true, true, true},
  };
  main().setSessionSource(&panel);
  QTabWidget* pages = main().pageControl();
  const int communication = pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("TabSheet3")));
  ASSERT_FALSE(main().isPageBuilt(communication));
  auto widget = [this](const char* name) {
    return main().pageControl()->findChild<QWidget*>(QString::fromLatin1(name));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.session.Connected << " " << int(c.session.PanelFirmware));
    panel = c.session;
    window->sessionChanged(panel);
    if (&c == &cases[1]) {
      pages->setCurrentIndex(communication);
    }
    EXPECT_EQ(widget("RadioGroup_modelo_KVR")->isEnabled(), c.modelSelectable);
    EXPECT_EQ(widget("CLBEventosHabOpen")->isEnabled(), c.eventLists);
    EXPECT_EQ(widget("CLBEventosHabClose")->isEnabled(), c.eventLists);
    if (QWidget* dtmf = widget("SEDTMFLevel")) {
      EXPECT_EQ(dtmf->isVisibleTo(dtmf->parentWidget()), c.dtmfLevel);
      EXPECT_EQ(widget("LDTMFLevel")->isEnabled(), c.dtmfLevel);
    } else {
      EXPECT_EQ(&c, &cases[0]);  // the page is built at the first status
    }
  }
  main().setSessionSource(nullptr);
}

TEST_F(WindowLinkTest, OnlineTabStatusBarAndPages) {
  QTabWidget* pages = main().pageControl();
  const int online = pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("TabSheet7")));
  ASSERT_GE(online, 0);
  window->controlChanged(Control::OnlineTab, {true, true});
  EXPECT_TRUE(pages->isTabVisible(online));
  EXPECT_FALSE(window->onlinePageActive());
  window->activateOnlinePage();
  EXPECT_EQ(pages->currentIndex(), online);
  EXPECT_TRUE(window->onlinePageActive());
  window->showFirstPage();
  EXPECT_EQ(pages->currentIndex(), 0);
  window->controlChanged(Control::OnlineTab, {false, true});
  EXPECT_FALSE(pages->isTabVisible(online));
  window->activateOnlinePage();  // a hidden page is not brought forward
  EXPECT_EQ(pages->currentIndex(), 0);

  window->statusText(link::StatusPanel::Activity, "Recebendo dados, aguarde...");
  window->statusText(link::StatusPanel::Connection, "Conectado");
  EXPECT_EQ(main().statusText(0), QStringLiteral("Recebendo dados, aguarde..."));
  EXPECT_EQ(main().statusText(2), QStringLiteral("Conectado"));
  window->repaintStatusBar(1, 3);
  EXPECT_EQ(main().statusText(1), QStringLiteral("33%"));
  window->repaintStatusBar(0, 0);
  EXPECT_EQ(main().statusText(1), QString());
}

}  // namespace
}  // namespace zelvox::ui::session
