// The transfer steps that belong to the main window's editors, on the real window: what
// a download or the first status reply puts into the editors, and what it leaves alone.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "messages/message_area.h"
#include "online/online_monitor.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/radio_group.h"
#include "ui/session/window_transfer_hooks.h"
#include "ui/spin_field.h"

namespace zelvox::ui::session {
namespace {

class WindowTransferHooksTest : public ::testing::Test {
 protected:
  WindowTransferHooksTest() {
    MainWindow::Options options;
    options.settingsPath = dir.filePath(QStringLiteral("settings2000.ini"));
    program = std::make_unique<ProgramWindows>(options);
    hooks = std::make_unique<WindowTransferHooks>(main(), monitor);
    main().show();
  }

  MainWindow& main() { return program->main(); }

  // A page widget; its page is built first, as the window builds a page when it is first
  // shown or needed.
  template <typename W>
  W* find(const char* name) {
    W* w = qobject_cast<W*>(main().pageWidget(QString::fromLatin1(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QString firstZoneName() {
    auto* grid = find<QTableView>("SGNameZones");
    return grid ? grid->model()->index(0, 1).data().toString().trimmed() : QString();
  }

  QTemporaryDir dir;
  image::PanelSession panel;  // the session a test gives the window
  std::unique_ptr<ProgramWindows> program;
  online::OnlineMonitor monitor;
  std::unique_ptr<WindowTransferHooks> hooks;
};

TEST_F(WindowTransferHooksTest, AnInterruptedDownloadIsContinuedOnlyWhenTheUserSaysSo) {
  const std::string offer = "Continuar o download interrompido (30 de 37 blocos)";
  struct Case {
    const char* button;  // nullptr: Escape
    bool resumes;
  };
  for (const Case c :
       {Case{"ResumeDownload", true}, Case{"FreshDownload", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.button ? c.button : "Escape");
    QString shownOffer;
    bool resumeIsDefault = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no question shown";
        return;
      }
      EXPECT_EQ(box->objectName(), QStringLiteral("ResumeDownloadQuestion"));
      auto* resume = box->findChild<QPushButton*>(QStringLiteral("ResumeDownload"));
      auto* chosen =
          c.button ? box->findChild<QPushButton*>(QString::fromLatin1(c.button)) : nullptr;
      shownOffer = resume ? resume->text() : QString();
      resumeIsDefault = resume && box->defaultButton() == resume;
      if (chosen)
        chosen->click();
      else
        box->reject();  // Escape, or a button that is missing (then the checks below fail)
    });
    EXPECT_EQ(hooks->resumeInterruptedDownload(offer, 30, 37), c.resumes);
    EXPECT_EQ(shownOffer, QString::fromStdString(offer));
    EXPECT_TRUE(resumeIsDefault);
  }
}

TEST_F(WindowTransferHooksTest, DownloadedNamesLeaveTheOtherEditorsAsTyped) {
  auto* entryA = find<SpinField>("SpinEdit2");
  entryA->setValue(77);  // typed, not yet stored
  messages::MensagemParaTeclado(main().configImage(), 0x0800, "Sala");
  hooks->ShowMessages();
  EXPECT_EQ(firstZoneName(), QStringLiteral("Sala"));
  EXPECT_EQ(entryA->value(), 77);
}

TEST_F(WindowTransferHooksTest, ModelFollowsThePanelWhileEditsTheImageCannotTakeStay) {
  auto* entryA = find<SpinField>("SpinEdit2");
  entryA->setValue(77);
  QLineEdit* account = nullptr;
  main().buildAllPages();
  for (QLineEdit* e : main().pageControl()->findChildren<QLineEdit*>(QStringLiteral("MaskEdit1"))) {
    account = e;
  }
  ASSERT_NE(account, nullptr);
  account->setText(QStringLiteral("GG00"));
  panel = image::PanelSession{true, 0x1E, 0x20};
  main().setSessionSource(&panel);

  // The first status reply: the write-back stops at the account, the model follows.
  ASSERT_TRUE(hooks->UpdateEEPROM().has_value());
  hooks->followPanelModel();
  EXPECT_EQ(main().editorState().RadioGroup_modelo_KVR, 3);
  EXPECT_TRUE(find<RadioGroup>("RadioGroup_modelo_KVR")->button(3)->isChecked());
  QTabWidget* pages = main().pageControl();
  EXPECT_TRUE(pages->isTabVisible(pages->indexOf(find<QWidget>("TBSMonIP"))));
  EXPECT_EQ(account->displayText(), QStringLiteral("GG00"));
  EXPECT_EQ(entryA->value(), 77);
}

}  // namespace
}  // namespace zelvox::ui::session
