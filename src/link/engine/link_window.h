#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/panel_session.h"

namespace zelvox::link {

// Controls of the main window whose visible/enabled state the link decides.
// Names are the window's own control and action names.
enum class Control : std::uint8_t {
  ConfigDownload,
  ConfigUpload,
  EventsDownload,
  ActSendMessages,
  BtnDwnloadMsgs,
  DownCodEve,
  UpCodEv,
  OnlineTab,  // the tab of the "Online" page
  GBStatusPGM,
  MacButtons,  // the hidden "Ler" / "Gravar" service buttons
  Count
};

struct ControlState {
  bool visible = true;
  bool enabled = true;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

// The caption of the connect command selects what it does next.
enum class CallPanelCaption : std::uint8_t { Connect, Cancel, Disconnect };

struct CallPanelState {
  CallPanelCaption caption = CallPanelCaption::Connect;
  int icon = 6;  // index in the main window's icon list: 6 idle, 10 busy
  bool enabled = true;
  friend bool operator==(const CallPanelState&, const CallPanelState&) = default;
};

enum class ConnectRoute : std::uint8_t { Phone, Account, Address, HostName };

// What the connect dialog starts with.
struct ConnectDialogSetup {
  std::string password;     // six digits, shown masked
  bool modemReady = false;  // the phone route is offered only then
  std::string localIp;
  ConnectRoute route = ConnectRoute::Account;  // route chosen last time
};

// The connect dialog's answer when confirmed with "Conectar".
struct ConnectRequest {
  ConnectRoute route = ConnectRoute::Account;
  std::string phoneNumber;
  std::string account;  // up to four characters 0-9, B-F, b-f
  std::string address;  // dotted IPv4
  std::string hostName;
  std::string password;  // six digits
  friend bool operator==(const ConnectRequest&, const ConnectRequest&) = default;
};

// Status bar panels the link writes.
enum class StatusPanel : std::uint8_t { Activity = 0, Connection = 2 };

// How the link reports to whatever shows it: the main window, or the command
// line tool. Texts are UTF-8. Calls arrive on the link's thread, possibly
// from inside a wait; a call that shows a modal box runs its own event loop.
class LinkWindow {
 public:
  virtual ~LinkWindow() = default;

  virtual void callPanelChanged(const CallPanelState& state) = 0;
  virtual void controlChanged(Control control, const ControlState& state) = 0;
  // The session's record of the connected panel changed: a session opened, the first
  // status reply fixed the panel's model and firmware, or the first tick after a session
  // ended set it back to offline. The record is the engine's own, the same on every call;
  // the window applies the model and firmware rules of its editors from it.
  virtual void sessionChanged(const common::PanelSession& session) = 0;
  virtual void statusText(StatusPanel panel, const std::string& text) = 0;
  // Repaint the status bar; its progress panel shows bytes of total (0 hides it).
  virtual void repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) = 0;

  // The modal notice box: returns when the user pressed "OK".
  virtual void showNotice(const std::string& text) = 0;
  // The error box of a serial port that cannot be opened.
  virtual void showPortError(const std::string& text) = 0;

  virtual void showFirstPage() = 0;
  // True while the page captioned "Online" is the active page.
  virtual bool onlinePageActive() const = 0;

  // The connect dialog, modal; nullopt when it was not confirmed.
  virtual std::optional<ConnectRequest> askConnect(const ConnectDialogSetup& setup) = 0;
  // The disconnect question of the close query; true for "Sim".
  virtual bool askDisconnect() = 0;
};

}  // namespace zelvox::link
