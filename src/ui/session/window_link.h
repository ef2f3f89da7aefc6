#pragma once

#include <functional>

#include "link/engine/link_window.h"

class QWidget;

namespace zelvox::ui {
class MainWindow;
}

namespace zelvox::ui::session {

class ConnectDialog;

// How the link engine reports to the main window: the connect command's caption, icon and
// state, the controls it shows and enables, the status bar, notices and the connect and
// disconnect dialogs.
class WindowLink final : public link::LinkWindow {
 public:
  WindowLink(MainWindow& main, ConnectDialog& connectDialog);

  // The output group of the Online page, which the engine hides when a session opens.
  void setOutputGroupHandler(std::function<void(bool visible)> handler) {
    outputGroup_ = std::move(handler);
  }

  void callPanelChanged(const link::CallPanelState& state) override;
  void controlChanged(link::Control control, const link::ControlState& state) override;
  void sessionChanged(const common::PanelSession& session) override;
  void statusText(link::StatusPanel panel, const std::string& text) override;
  void repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) override;
  void showNotice(const std::string& text) override;
  void showPortError(const std::string& text) override;
  void showFirstPage() override;
  bool onlinePageActive() const override;
  std::optional<link::ConnectRequest> askConnect(const link::ConnectDialogSetup& setup) override;
  bool askDisconnect() override;

  // Makes the "Online" page the active page and gives it the focus.
  void activateOnlinePage();

 private:
  MainWindow& main_;
  ConnectDialog& connect_;
  std::function<void(bool)> outputGroup_;
};

}  // namespace zelvox::ui::session
