#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "settings/password_protector.h"
#include "ui/program_windows.h"

namespace zelvox::link {
class BlockTransfers;
class EventPump;
class LinkEngine;
class Transport;
}  // namespace zelvox::link
namespace zelvox::online {
class OnlineMonitor;
}
namespace zelvox::ui::session {

class ConnectDialog;
class OnlinePage;
class PanelTransfers;
class SettingsDialog;
struct SettingsDialogHost;

// Binds the link engine and the online monitor to the main window: the connect command,
// the transfer commands, the settings dialog, the close query and the Online page. One
// binding per main window, made after the window and gone before it. Making it creates
// the settings dialog, then the connect dialog.
class SessionBinding : public QObject {
  Q_OBJECT

 public:
  struct Options {
    QString settingsPath;  // empty: the user's settings2000.ini
    settings::PasswordProtectorOptions protector;
    // The receiver program's and a panel's TCP ports (the simulator may listen elsewhere).
    std::uint16_t receiverPort = 9010;
    std::uint16_t panelPort = 9009;
    // Initialise the modem as soon as the event loop runs (the program's start sequence).
    bool initModemAtStart = true;
    // The panel archive's folder; empty: $XDG_DATA_HOME/zelvox/panels.
    QString archiveRoot;
  };

  // What the link runs on, as the link engine takes it: in the program the Qt event loop with
  // its 100 ms timer, the serial port and the TCP socket; in tests a simulated clock and fake
  // channels. Made by the caller for one binding at a time and outliving it; when the binding
  // goes it takes its tick handler back, and what its link posted to the pump does not run.
  struct Dependencies {
    link::EventPump& pump;
    link::Transport& serial;
    link::Transport& tcp;
    // GetLocalIP: this computer's address, shown by the settings dialog (empty: not known).
    // None given: the dialog's own stand-in, 127.0.0.1.
    std::function<std::string()> localIP = {};
  };

  SessionBinding(MainWindow& main, Options options, Dependencies deps);
  // The program's second and third windows: a binding made by ProgramWindows.
  static SessionFactory factory(Options options, Dependencies deps);
  // The binding ProgramWindows holds; null when it was made without one.
  static SessionBinding* of(const ProgramWindows& program);
  ~SessionBinding() override;
  SessionBinding(const SessionBinding&) = delete;
  SessionBinding& operator=(const SessionBinding&) = delete;

  link::LinkEngine& engine();
  link::BlockTransfers& transfers();
  online::OnlineMonitor& monitor();
  ConnectDialog& connectDialog();
  SettingsDialog& settingsDialog();
  OnlinePage& onlinePage();
  PanelTransfers& panelTransfers();

 protected:
  // The main window's close query.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Parts;
  SettingsDialogHost settingsHost(std::function<std::string()> localIP);
  void wireActions();

  MainWindow& main_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zelvox::ui::session
