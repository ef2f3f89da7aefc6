/*
 * Runs the program window on a temporary settings folder and plays the user at its modal dialogs.
 * startProgram() writes the settings, builds the windows and starts a repeating timer; each tick
 * queues answerModal(), which recognises the open dialog by its object name. The answers come from
 * members a test sets beforehand, and what the dialogs said is collected in others. An action's
 * trigger() does not return while its dialog is open, so scripts and flags must be in place before
 * it.
 */
#include "session_window_rig.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "settings/password_protector.h"
#include "ui/field_changes_view.h"
#include "ui/notice_box.h"
#include "ui/upload_preview_dialog.h"

namespace zelvox::ui::session {

SessionWindowRig::~SessionWindowRig() {
  // By now a derived rig's members are gone, so it has to stop the program itself earlier; this
  // second call then finds nothing left to end.
  stopProgram();
}

// A failed ASSERT leaves only this function, so a caller that goes on must check for the failure
// itself.
void SessionWindowRig::startProgram(std::uint16_t panelPort, std::uint16_t receiverPort,
                                    const std::string& modemPath, bool modem,
                                    SessionBinding::Dependencies link, int butlerMs) {
  const QString path = dir_.filePath(QStringLiteral("settings2000.ini"));
  QFile ini(path);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // modemPath counts only when modem is true; otherwise the file just disables the modem.
  ini.write(modem ? "[General]\r\nModemDisabled=0\r\n[Serial]\r\nPort=" +
                        QByteArray::fromStdString(modemPath) + "\r\n"
                  : "[General]\r\nModemDisabled=1\r\n");
  // Closing flushes the text before the program reads the same path.
  ini.close();

  MainWindow::Options options;
  options.settingsPath = path;
  SessionBinding::Options session;
  session.settingsPath = path;
  session.protector = {dir_.filePath(QStringLiteral("settings2000.key")),
                       settings::KeyStoreChoice::KeyFile};
  session.receiverPort = receiverPort;
  session.panelPort = panelPort;
  session.archiveRoot = archiveRoot();
  program_ = std::make_unique<ProgramWindows>(options, SessionBinding::factory(session, link));
  binding_ = SessionBinding::of(*program_);
  ASSERT_NE(binding_, nullptr);
  main().show();
  butler_.setInterval(butlerMs);
  // The answer runs outside the timer's handler, so that a window it opens (a notice after
  // "Ok") is answered by the timer in turn.
  QObject::connect(&butler_, &QTimer::timeout, [this] {
    // answering_ means an answer is already queued, so ticks that arrive before it runs add no
    // second one.
    if (!answering_) {
      answering_ = true;
      QTimer::singleShot(0, &butler_, [this] {
        // Cleared before the answer, not after: a click may open a notice and stay inside it, and
        // with the flag still set no tick could answer that notice.
        answering_ = false;
        answerModal();
      });
    }
  });
  butler_.start();
  if (modem) {
    ASSERT_TRUE(runUntil([this] { return engine().session().ModemReady; }, 8000));
  } else {
    runFor(50);  // the start sequence's modem step
  }
}

void SessionWindowRig::stopProgram() {
  // The timer stops first so that it queues no more answers while the windows go; binding_ is
  // cleared because program_ owns what it points to.
  butler_.stop();
  binding_ = nullptr;
  program_.reset();  // the session first, then the windows
}

// Fills in the connect dialog, answers the disconnect question, fills in the settings dialog,
// reads and answers the upload preview, acknowledges notices and message boxes.
void SessionWindowRig::answerModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) {
    return;
  }
  const QString name = modal->objectName();
  if (name == QLatin1String("TForm3")) {
    // Each script serves one dialog. It is taken out before it runs, so it may set the script for
    // the next one, and the explicit nullptr is needed because a moved-from std::function has no
    // defined content.
    auto fill = std::move(fillDialog);
    fillDialog = nullptr;
    if (fill) {
      fill(*modal);
    } else {
      // With no script the dialog is cancelled, which lets the waiting trigger() return.
      in<QPushButton>(modal, "Button2")->click();
    }
  } else if (name == QLatin1String("TForm2")) {
    auto fill = std::move(fillSettings);
    fillSettings = nullptr;
    if (fill) {
      fill(*modal);
    } else {
      static_cast<QDialog*>(modal)->reject();
    }
  } else if (name == QLatin1String("TForm4")) {
    ++disconnectQuestions;
    in<QPushButton>(modal, disconnectAnswer ? "OKBtn" : "CancelBtn")->click();
  } else if (name == QLatin1String("TForm8")) {
    // The text is stored before onNotice runs, and the click comes last, so the hook sees the
    // notice in the list and still open on screen.
    notices << static_cast<NoticeBox*>(modal)->text();
    if (onNotice) {
      onNotice();
    }
    in<QPushButton>(modal, "BtnOk")->click();
  } else if (name == QLatin1String("UploadPreview")) {
    auto* preview = static_cast<UploadPreviewDialog*>(modal);
    previews << in<QLabel>(modal, "PreviewBasis")->text();
    previewRows.clear();
    FieldChangesView* view = preview->changesView();
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
      // Texts "Tempo", "30" and "1" in columns 1 to 3 give the row "Tempo: 30 -> 1".
      const QTreeWidgetItem* item = view->topLevelItem(row);
      previewRows << item->text(1) + QStringLiteral(": ") + item->text(2) +
                         QStringLiteral(" -> ") + item->text(3);
    }
    in<QPushButton>(modal, previewSend ? "PreviewSend" : "PreviewCancel")->click();
  } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // A modal window that matches no branch stays open, and the action that opened it keeps
    // waiting.
    notices << box->text();
    box->accept();
  }
}

void SessionWindowRig::typeRoute(const char* tcpRadio, const char* field, const QString& text,
                                 const QString& password) {
  // The script runs later, from the timer, so text and password are copied; tcpRadio and field are
  // kept as bare pointers and must outlive it, as string literals do.
  fillDialog = [this, tcpRadio, field, text, password](QWidget& dialog) {
    if (QString::fromLatin1(tcpRadio) == QLatin1String("RBConnectPhone")) {
      in<QRadioButton>(&dialog, "RBConnectPhone")->click();
    } else {
      in<QRadioButton>(&dialog, "RBConnectEthGPRS")->click();
      in<QRadioButton>(&dialog, tcpRadio)->click();
    }
    auto* input = in<QLineEdit>(&dialog, field);
    input->setFocus();
    // Selecting first makes the typed keys replace what the dialog offered instead of adding to
    // it.
    input->selectAll();
    QTest::keyClicks(input, text);
    auto* secret = in<QLineEdit>(&dialog, "MaskEdit1");
    secret->selectAll();
    QTest::keyClicks(secret, password);
    if (QString::fromLatin1(field) == QLatin1String("Edit1")) {
      QTest::keyClick(input, Qt::Key_Return);  // Enter presses "Conectar"
    } else {
      in<QPushButton>(&dialog, "Button1")->click();
    }
  };
}

void SessionWindowRig::connectByAddress(const QString& password) {
  typeRoute("RBConnectIP", "JvIPAConnectIP", QStringLiteral("127.0.0.1"), password);
  // Returns once the attempt has ended, so callers can check Connected on the next line.
  action("CallPanel")->trigger();
}

bool SessionWindowRig::tabShown(const char* page) {
  QTabWidget* pages = main().pageControl();
  return pages->isTabVisible(pages->indexOf(in<QWidget>(pages, page)));
}

bool SessionWindowRig::transfersReady() {
  return action("ConfigDownload")->isVisible() && action("ConfigDownload")->isEnabled();
}

void SessionWindowRig::loseTheLineDuringADownload(const std::function<void()>& lose) {
  typeRoute("RBConnectPhone", "Edit1", QStringLiteral("5551234"));
  action("CallPanel")->trigger();
  ASSERT_TRUE(engine().session().Connected) << noticesText();
  ASSERT_TRUE(runUntil([this] { return transfersReady(); }, 8000));
  onNotice = [this] {
    atNotice.status = main().statusText(2);
    atNotice.command = action("CallPanel")->text();
    atNotice.commandEnabled = action("CallPanel")->isEnabled();
  };
  // Armed before the click below, which stays in the download until the line is lost.
  after(1500, lose);
  // Pages are built when first needed, and findChildren() would miss the button on one not yet
  // built.
  main().buildAllPages();
  bool downloading = false;
  for (QPushButton* b : main().pageControl()->findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral("Baixar mensagens")) {
      downloading = true;
      b->click();
    }
  }
  ASSERT_TRUE(downloading);
  ASSERT_TRUE(runUntil([this] { return !notices.isEmpty(); }, 5000));
}

void SessionWindowRig::showOnlinePage() {
  QTabWidget* pages = main().pageControl();
  pages->setCurrentIndex(pages->indexOf(in<QWidget>(pages, "TabSheet7")));
}

}  // namespace zelvox::ui::session
