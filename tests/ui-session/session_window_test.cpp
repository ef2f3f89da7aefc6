// The whole program window with its session binding against zelvox-panel-sim's world
// in-process, on the simulated clock: the connect dialog driven like a user, the close
// question, transfers with their progress and previews, and the Online page of a live panel.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "archive/panel_archive.h"
#include "image/default_image.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"
#include "link/engine/link_engine.h"
#include "messages/message_area.h"
#include "online/online_monitor.h"
#include "session_route_tests.h"
#include "simulated_session_rig.h"
#include "ui/main_window.h"
#include "ui/radio_group.h"
#include "ui/session/led_indicator.h"
#include "ui/session/online_page.h"
#include "ui/session/session_binding.h"
#include "ui/session/settings_dialog.h"
#include "ui/spin_field.h"

namespace zelvox::ui::session {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Simulated, SessionRoutes, SimulatedSessionRig);

using SessionWindowTest = SimulatedSessionRig;

TEST_F(SessionWindowTest, AHangUpDuringATransferShowsOneNoticeOverAnIdleWindow) {
  start({QStringLiteral("--no-tcp"), QStringLiteral("--modem"), QStringLiteral("--dial-delay"),
         QStringLiteral("200"), QStringLiteral("--delay"), QStringLiteral("100")},
        true);
  loseTheLineDuringADownload([this] { control("hangup"); });
  if (HasFatalFailure())
    return;
  runFor(500);
  EXPECT_EQ(notices,
            QStringList{QStringLiteral("Falha na comunicação com o painel. Conexão finalizada")});
  EXPECT_EQ(atNotice.status, QStringLiteral("Desconectado"));
  EXPECT_EQ(atNotice.command, kConnect);
  EXPECT_TRUE(atNotice.commandEnabled);
  EXPECT_FALSE(action("ConfigDownload")->isEnabled());
  EXPECT_FALSE(engine().session().Connected);
}

TEST_F(SessionWindowTest, ClosingDuringAnAttemptEndsItWithoutAQuestion) {
  start({QStringLiteral("--silent")});
  after(800, [this] { main().close(); });
  connectByAddress();
  EXPECT_EQ(disconnectQuestions, 0);
  EXPECT_FALSE(main().isVisible());
  EXPECT_FALSE(engine().session().Connected);
  EXPECT_EQ(action("CallPanel")->text(), kConnect);
}

TEST_F(SessionWindowTest, SettingsDialogChangesTheAccessPasswordOfTheProgram) {
  start({});
  bool sawDialog = false;
  fillSettings = [this, &sawDialog](QWidget& shown) {
    auto* dialog = qobject_cast<SettingsDialog*>(&shown);
    ASSERT_NE(dialog, nullptr);
    sawDialog = true;
    for (const auto& [field, text] :
         {std::pair{"MaskEdit1", "502413"}, std::pair{"MaskEdit2", "123456"},
          std::pair{"MaskEdit3", "123456"}}) {
      auto* edit = in<QLineEdit>(dialog, field);
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    in<QPushButton>(dialog, "Button2")->click();
  };
  action("Configuration")->trigger();
  ASSERT_TRUE(sawDialog);
  EXPECT_TRUE(notices.contains(QString::fromUtf8("A senha foi alterada com sucesso!")))
      << noticesText();
  // InitModem took the stored password back from the file.
  EXPECT_EQ(engine().session().PanelPassword, "123456");

  // The connect dialog offers it; the simulated panel still wants 502413.
  QString offered;
  fillDialog = [this, &offered](QWidget& dialog) {
    offered = in<QLineEdit>(&dialog, "MaskEdit1")->text();
    in<QPushButton>(&dialog, "Button2")->click();
  };
  action("CallPanel")->trigger();
  EXPECT_EQ(offered, QStringLiteral("123456"));
  EXPECT_EQ(action("CallPanel")->text(), kConnect);
}

TEST_F(SessionWindowTest, WrongPasswordShowsTheNotice) {
  start({});
  connectByAddress(QStringLiteral("111111"));
  EXPECT_FALSE(engine().session().Connected);
  EXPECT_TRUE(notices.contains(
      QString::fromUtf8("Não foi possível conectar-se ao painel. Verifique a senha")))
      << noticesText();
  EXPECT_EQ(action("CallPanel")->text(), kConnect);
  EXPECT_TRUE(action("CallPanel")->isEnabled());
}

TEST_F(SessionWindowTest, CancelDuringTheHandshakeReturnsToConnect) {
  start({QStringLiteral("--silent")});
  bool sawCancel = false;
  after(800, [this, &sawCancel] {
    sawCancel = action("CallPanel")->text() == QStringLiteral("Cancelar");
    action("CallPanel")->trigger();
  });
  connectByAddress();
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(engine().session().Connected);
  EXPECT_EQ(action("CallPanel")->text(), kConnect);
  EXPECT_TRUE(action("CallPanel")->isEnabled());
  EXPECT_EQ(main().statusText(0), QStringLiteral("Pronto"));
}

// A configuration file for a KVR 518 NE with a few values of its own.
std::string writeNetworkConfiguration(const QTemporaryDir& dir) {
  image::DefaultConfiguration def = image::makeDefaultConfiguration();
  def.state.RadioGroup_modelo_KVR = 3;
  def.state.SpinEdit2 = 45;
  def.state.SEPortaIP1 = 9123;
  image::PanelSession offline;
  EXPECT_TRUE(image::UpdateEEPROM(def.state, def.image, offline).ok());
  def.image.model = 3;
  def.image[0x1700] = 0x42;                                  // report code of event 1
  messages::MensagemParaTeclado(def.image, 0x0800, "Sala");  // name of zone 1
  const std::string path = dir.filePath(QStringLiteral("ne.KVR")).toStdString();
  EXPECT_TRUE(image::saveKvr(path, def.image));
  return path;
}

TEST_F(SessionWindowTest, DownloadFromAKvr518NE) {
  QTemporaryDir kvrDir;
  // Each reply comes a little late, as over a real network, so that the timer's repaints of
  // the status bar see the transfer move.
  start({QStringLiteral("--model"), QStringLiteral("1E"), QStringLiteral("--delay"),
         QStringLiteral("80"), QString::fromStdString(writeNetworkConfiguration(kvrDir))});
  connectByAddress();
  ASSERT_TRUE(engine().session().Connected) << noticesText();
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 5000));
  // The first status reply moved the model selector to the panel's model.
  EXPECT_EQ(main().editorState().RadioGroup_modelo_KVR, 3);
  EXPECT_TRUE(
      in<RadioGroup>(main().pageControl(), "RadioGroup_modelo_KVR")->button(3)->isChecked());
  for (const char* page : {"TBSMonIP", "TBSEth", "TBSGPRS"}) {
    EXPECT_TRUE(tabShown(page)) << page;
  }

  // The status bar as the user sees it, every 5 ms while the download runs.
  struct Sampler {
    QStringList progress;
    bool on = true;
  };
  auto sampler = std::make_shared<Sampler>();
  std::function<void()> sample = [this, sampler, &sample] {
    if (!sampler->on) {
      return;
    }
    const QString shown = main().statusText(1);
    if (sampler->progress.isEmpty() || sampler->progress.back() != shown) {
      sampler->progress << shown;
    }
    after(5, sample);
  };
  sample();
  action("ConfigDownload")->trigger();
  sampler->on = false;
  const QStringList progress = sampler->progress;
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  // The bar climbs to near its fixed estimate (the reply bytes of 1400 expected) and is blank
  // again once the transfer has ended.
  const std::string shown = progress.join(u' ').toStdString();
  int last = -1;
  for (const QString& p : progress) {
    if (!p.isEmpty()) {
      const int percent = p.chopped(1).toInt();
      EXPECT_GE(percent, last) << shown;
      last = percent;
    }
  }
  EXPECT_GE(last, 50) << shown;
  EXPECT_LE(last, 100) << shown;
  EXPECT_EQ(main().statusText(1), QString());
  EXPECT_EQ(main().statusText(0), QStringLiteral("Pronto"));

  EXPECT_EQ(in<SpinField>(main().pageControl(), "SpinEdit2")->value(), 45);
  EXPECT_EQ(in<SpinField>(main().pageControl(), "SEPortaIP1")->value(), 9123);

  // An edit goes back to the panel with "Enviar configurações".
  in<SpinField>(main().pageControl(), "SpinEdit2")->setValue(77);
  action("ConfigUpload")->trigger();
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  EXPECT_EQ(main().editorState().SpinEdit2, 77);
  const std::vector<std::uint8_t> written = peek(0, 699);
  ASSERT_EQ(written.size(), 699U);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), main().configImage().bytes.begin()));

  // The events come into the window's event list.
  action("EventsDownload")->trigger();
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  const std::vector<std::uint8_t> ring = peek(0x1800, 2048);
  ASSERT_EQ(ring.size(), 2048U);
  EXPECT_TRUE(std::equal(ring.begin(), ring.end(), main().eventBuffer().bytes.begin()));
  EXPECT_EQ(main().eventBuffer().newestSlot(),
            static_cast<std::uint8_t>(peek(0x03FD, 1).at(0) - 1));

  // The keypad names into theirs.
  main().buildAllPages();
  for (QPushButton* b : main().pageControl()->findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral("Baixar mensagens")) {
      EXPECT_TRUE(b->isEnabled());
      b->click();
    }
  }
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  EXPECT_EQ(main().editorState().names.SGNameZones.texts.at(0), "Sala          ");
  auto* zoneNames = in<QTableView>(main().pageControl(), "SGNameZones");
  bool nameShown = false;
  for (int row = 0; row < zoneNames->model()->rowCount(); ++row) {
    nameShown = nameShown || zoneNames->model()->index(row, 1).data().toString().trimmed() ==
                                 QStringLiteral("Sala");
  }
  EXPECT_TRUE(nameShown);

  // And the event codes into their grid.
  in<QPushButton>(main().pageControl(), "DownCodEve")->click();
  EXPECT_EQ(main().configImage()[0x1700], 0x42);
  auto* codes = in<QTableWidget>(main().pageControl(), "CodesGrid");
  bool codeShown = false;
  for (int column = 0; column < codes->columnCount(); ++column) {
    codeShown = codeShown || (codes->item(0, column) && codes->item(0, column)->text() == "42");
  }
  EXPECT_TRUE(codeShown);
}

// A panel below firmware 1.3 keeps its event lists disabled and its DTMF level hidden for
// the whole session, through a download of its configuration.
TEST_F(SessionWindowTest, OldFirmwareRulesHoldThroughADownload) {
  start({QStringLiteral("--firmware"), QStringLiteral("12")});
  connectByAddress();
  ASSERT_TRUE(engine().session().Connected) << noticesText();
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 5000));
  QWidget* pages = main().pageControl();
  auto* dtmf = in<QWidget>(pages, "SEDTMFLevel");
  auto offered = [&] {
    return std::vector<bool>{in<QWidget>(pages, "CLBEventosHabOpen")->isEnabled(),
                             in<QWidget>(pages, "CLBEventosHabClose")->isEnabled(),
                             dtmf->isVisibleTo(dtmf->parentWidget()),
                             in<QWidget>(pages, "LDTMFLevel")->isEnabled()};
  };
  const std::vector<bool> none(4, false);
  EXPECT_TRUE(runUntil([&] { return offered() == none; }, 2000));  // the next tick at the latest
  action("ConfigDownload")->trigger();
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  EXPECT_EQ(offered(), none);
  runFor(300);  // a few session ticks
  EXPECT_EQ(offered(), none);
}

TEST_F(SessionWindowTest, UploadsShowWhatChangesSendTheCommandLinesBytesAndEndInTheArchive) {
  // Firmware 1.1: entry times are written as at least 1.
  start({QStringLiteral("--model"), QStringLiteral("10"), QStringLiteral("--firmware"),
         QStringLiteral("11")});
  connectByAddress();
  ASSERT_TRUE(engine().session().Connected) << noticesText();
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 5000));
  const archive::PanelArchive store(archiveRoot().toStdString());
  const archive::PanelKey panel{archive::PanelRoute::Host, "127.0.0.1"};

  // A download leaves one copy with the panel's bytes.
  action("ConfigDownload")->trigger();
  ASSERT_TRUE(notices.isEmpty()) << noticesText();
  const auto downloaded = store.latest(panel, archive::EntryKind::Config);
  ASSERT_TRUE(downloaded);
  ASSERT_EQ(store.list(panel).size(), 1U);
  image::ConfigImage file;
  ASSERT_TRUE(image::loadKvr(downloaded->path, file));
  const std::vector<std::uint8_t> before = peek(0, 699);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), file.bytes.begin()));
  EXPECT_EQ(file.model, 1);  // the panel's model, whatever the editors' image held

  // A file with entry times 0 and 5 dialling attempts, opened into the editors.
  ASSERT_EQ(file[556], 30);
  ASSERT_EQ(file[584], 9);
  file[556] = 0;
  file[557] = 0;
  file[584] = 5;
  const QString edited = filePath("edited.kvr");
  ASSERT_TRUE(image::saveKvr(edited.toStdString(), file));
  ASSERT_TRUE(main().openConfigFile(edited));

  // "Cancelar" sends nothing; the preview lists exactly the three fields.
  previewSend = false;
  action("ConfigUpload")->trigger();
  ASSERT_EQ(previews.size(), 1) << noticesText();
  EXPECT_TRUE(previews.back().contains(QStringLiteral("nesta sessão")))
      << previews.back().toStdString();
  EXPECT_EQ(previewRows.size(), 3) << previewRows.join(u'|').toStdString();
  EXPECT_EQ(previewRows.filter(QStringLiteral("30 -> 1")).size(), 2)
      << previewRows.join(u'|').toStdString();
  EXPECT_EQ(previewRows.filter(QStringLiteral("9 -> 5")).size(), 1)
      << previewRows.join(u'|').toStdString();
  EXPECT_EQ(peek(0, 699), before);

  // "Enviar": the panel gets what zelvox-cli sends for the same file.
  previewSend = true;
  action("ConfigUpload")->trigger();
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  image::ConfigImage expected = file;
  ASSERT_TRUE(image::WriteBackForUpload(expected, {true, 0x10, 0x11}));
  const std::vector<std::uint8_t> after = peek(0, 699);
  ASSERT_EQ(after.size(), 699U);
  EXPECT_TRUE(std::equal(after.begin(), after.end(), expected.bytes.begin()));
  EXPECT_EQ(after[556], 1);
  EXPECT_EQ(after[557], 1);
  const auto sent = store.latest(panel, archive::EntryKind::Upload);
  ASSERT_TRUE(sent);
  image::ConfigImage sentImage;
  ASSERT_TRUE(image::loadKvr(sent->path, sentImage));
  EXPECT_TRUE(std::equal(after.begin(), after.end(), sentImage.bytes.begin()));

  // A file of another model is refused, naming both; no preview, nothing sent.
  image::ConfigImage other = file;
  other.model = 0;
  const QString otherPath = filePath("other.kvr");
  ASSERT_TRUE(image::saveKvr(otherPath.toStdString(), other));
  ASSERT_TRUE(main().openConfigFile(otherPath));
  action("ConfigUpload")->trigger();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices.front().contains(QStringLiteral("KVR 508 RF")) &&
              notices.front().contains(QStringLiteral("KVR 510")))
      << notices.front().toStdString();
  EXPECT_EQ(previews.size(), 2);
  EXPECT_EQ(peek(0, 699), after);

  // "Baixar tudo": the three downloads, each kept.
  notices.clear();
  const std::size_t kept = store.list(panel).size();
  ASSERT_TRUE(action("DownloadAll")->isEnabled());
  action("DownloadAll")->trigger();
  EXPECT_TRUE(notices.isEmpty()) << noticesText();
  const auto entries = store.list(panel);
  ASSERT_EQ(entries.size(), kept + 3);
  auto count = [&](archive::EntryKind kind) {
    return std::count_if(entries.begin(), entries.end(),
                         [kind](const archive::ArchiveEntry& e) { return e.kind == kind; });
  };
  EXPECT_EQ(count(archive::EntryKind::Config), 2);  // the first download and this one
  EXPECT_EQ(count(archive::EntryKind::Messages), 1);
  EXPECT_EQ(count(archive::EntryKind::Codes), 1);
}

TEST_F(SessionWindowTest, EditsTheImageCannotTakeStayWhenThePanelReportsItsModel) {
  start({QStringLiteral("--model"), QStringLiteral("1E")});
  // An account the image cannot store (as from a hand-edited field).
  QLineEdit* account = nullptr;
  main().buildAllPages();
  for (QLineEdit* e : main().pageControl()->findChildren<QLineEdit*>(QStringLiteral("MaskEdit1"))) {
    account = e;
  }
  ASSERT_NE(account, nullptr);
  account->setText(QStringLiteral("GG00"));
  connectByAddress();
  ASSERT_TRUE(engine().session().Connected);
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 5000));
  EXPECT_EQ(main().editorState().RadioGroup_modelo_KVR, 3);
  EXPECT_TRUE(tabShown("TBSMonIP"));
  EXPECT_EQ(account->displayText(), QStringLiteral("GG00"));
  // The notice comes once the first poll cycle has ended, and only once.
  EXPECT_TRUE(runUntil([this] { return !notices.isEmpty(); }, 1000));
  runFor(5000);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices.front().contains(QStringLiteral("Conta 0"))) << notices.front().toStdString();
}

TEST_F(SessionWindowTest, OnlinePageOfALivePanel) {
  start({});
  connectByAddress();
  ASSERT_TRUE(engine().session().Connected) << noticesText();
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 5000));
  showOnlinePage();
  OnlinePage& page = binding_->onlinePage();
  auto* ledA = in<LedIndicator>(&page, "LED_A");
  ASSERT_TRUE(runUntil([&] { return ledA->isVisible(); }, 5000));
  EXPECT_FALSE(ledA->isLit());

  // Arm: the click waits until a poll cycle has sent it; the next status lights LED_A.
  in<QPushButton>(&page, "BtnAtvDtv")->click();
  EXPECT_TRUE(runUntil([&] { return ledA->isLit(); }, 8000)) << control("status");
  // The caption follows once a second.
  EXPECT_TRUE(runUntil(
      [&] { return in<QPushButton>(&page, "BtnAtvDtv")->text() == QStringLiteral("Desativar"); },
      3000));

  // An open zone is highlighted steadily in "Zonas abertas"; a trouble reaches the ticker.
  in<RadioGroup>(&page, "RGShowZoneMode")->button(1)->click();
  EXPECT_EQ(control("zone 3 open").rfind("ok", 0), 0U);
  EXPECT_EQ(control("trouble 1 on").rfind("ok", 0), 0U);
  online::OnlineMonitor& monitor = binding_->monitor();
  EXPECT_TRUE(runUntil(
      [&] { return monitor.DrawZoneCell(2, 0, engine().session().PanelModel).highlighted; }, 8000));
  EXPECT_FALSE(monitor.DrawZoneCell(3, 0, engine().session().PanelModel).highlighted);

  auto* ticker = in<QTableWidget>(&page, "SGShowTrouble");
  EXPECT_TRUE(runUntil(
      [&] {
        for (int row = 0; row < 4; ++row) {
          if (ticker->item(row, 0)->text() == QStringLiteral("Bateria baixa")) {
            return true;
          }
        }
        return false;
      },
      8000));
}

}  // namespace
}  // namespace zelvox::ui::session
