#pragma once

// SessionWindowRig: the whole program window with its session binding, driven like a user.
// The connect dialog is filled in as typeRoute() says, the disconnect question answered,
// settings dialogs filled in by a script, upload previews read and answered, notices and
// message boxes acknowledged with their texts kept. A derived rig says what the link runs on
// and where the simulator is:
//   SimulatedSessionRig   the simulated clock and zelvox-panel-sim's world in-process
//                         (tests/ui-session: no process, no wait in real time);
//   ProcessSessionRig     the Qt event loop, socket and serial port against the
//                         zelvox-panel-sim process (tests/e2e: the whole program).
// A test reads the same on both: start(simulator arguments), then act and wait with
// runUntil / runFor / after, and look at the simulator through control() and peek().

#include <QAction>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/engine/link_engine.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/session/session_binding.h"

class QWidget;

namespace zelvox::ui::session {

inline const QString kConnect = QStringLiteral("Conectar ao painel...");
inline const QString kDisconnect = QStringLiteral("Desconectar");

class SessionWindowRig : public ::testing::Test {
 protected:
  ~SessionWindowRig() override;

  // Starts the simulator with `args` and the program against it; with `modem` the modem is
  // enabled on the simulator's line and the rig waits until it is ready.
  virtual void start(QStringList args, bool modem = false) = 0;
  // Runs the program until done() holds or ms have passed (what the step takes on an idle
  // machine: a rig on real time allows three times that); returns done().
  virtual bool runUntil(const std::function<bool()>& done, int ms) = 0;
  virtual void runFor(int ms) = 0;
  // fn runs ms from now, from the program's event loop (also inside its waits).
  virtual void after(int ms, std::function<void()> fn) = 0;
  // The simulator's control commands and its panel's memory.
  virtual std::string control(const std::string& line) = 0;
  virtual std::vector<std::uint8_t> peek(std::size_t address, std::size_t count) = 0;

  // The program against a simulator reached at these ports and modem line, on `link`; the
  // dialogs are answered every butlerMs of the event loop.
  void startProgram(std::uint16_t panelPort, std::uint16_t receiverPort,
                    const std::string& modemPath, bool modem, SessionBinding::Dependencies link,
                    int butlerMs);
  // Ends the program (the session first, then the windows); a derived rig calls it before
  // what the link runs on goes.
  void stopProgram();

  MainWindow& main() { return program_->main(); }
  link::LinkEngine& engine() { return binding_->engine(); }
  QAction* action(const char* name) { return main().action(QString::fromLatin1(name)); }

  // A widget under `parent`; under the main window's pages, its page is built first, as the
  // window builds a page when it is first shown or needed.
  template <typename W>
  W* in(QWidget* parent, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    W* w = parent->findChild<W*>(objectName);
    if (!w && (parent == main().pageControl() || parent == &main())) {
      main().pageWidget(objectName);
      w = parent->findChild<W*>(objectName);
    }
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // The connect dialog's answer for the next "Conectar ao painel...".
  void typeRoute(const char* tcpRadio, const char* field, const QString& text,
                 const QString& password = QStringLiteral("502413"));
  void connectByAddress(const QString& password = QStringLiteral("502413"));

  // What the window showed while the first notice of a lost line was open.
  struct AtNotice {
    QString status;
    QString command;
    bool commandEnabled = false;
  };
  // Calls a modem panel, starts the messages download (about ten seconds of blocks) and runs
  // `lose` one and a half seconds later; returns once the first notice has shown, with what the
  // window showed then in atNotice.
  void loseTheLineDuringADownload(const std::function<void()>& lose);

  bool tabShown(const char* page);
  // The first status poll of the session has shown the transfer commands.
  bool transfersReady();
  void showOnlinePage();

  QString archiveRoot() const { return dir_.filePath(QStringLiteral("panels")); }
  QString filePath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  std::string noticesText() const { return notices.join(u'|').toStdString(); }

  QStringList notices;
  std::function<void()> onNotice;  // runs while a notice is open
  AtNotice atNotice;
  QStringList previews;            // the basis text of each upload preview shown
  QStringList previewRows;         // the last preview's rows, "caption: before -> after"
  bool previewSend = true;
  bool disconnectAnswer = true;
  int disconnectQuestions = 0;
  std::function<void(QWidget&)> fillDialog;      // the next connect dialog
  std::function<void(QWidget&)> fillSettings;    // the next settings dialog
  SessionBinding* binding_ = nullptr;            // held by program_

 private:
  // Acts on whichever modal window is open.
  void answerModal();

  QTemporaryDir dir_;
  std::unique_ptr<ProgramWindows> program_;
  QTimer butler_;
  bool answering_ = false;
};

}  // namespace zelvox::ui::session
