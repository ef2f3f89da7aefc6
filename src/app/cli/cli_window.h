#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/engine/link_window.h"

namespace zelvox::cli {

// What the link shows the user, on a terminal: notices and port errors go to
// standard error as they come, the transfer progress as a percentage (only when
// `showProgress`, i.e. standard error is a terminal). The connect dialog
// answers with the route of the command line.
class CliWindow final : public link::LinkWindow {
 public:
  CliWindow(std::ostream& err, link::ConnectRequest route, bool showProgress);

  void callPanelChanged(const link::CallPanelState&) override {}
  void controlChanged(link::Control, const link::ControlState&) override {}
  void sessionChanged(const common::PanelSession&) override {}
  void statusText(link::StatusPanel panel, const std::string& text) override;
  void repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) override;
  void showNotice(const std::string& text) override;
  void showPortError(const std::string& text) override;
  void showFirstPage() override { onlinePage_ = false; }
  bool onlinePageActive() const override { return onlinePage_; }
  std::optional<link::ConnectRequest> askConnect(const link::ConnectDialogSetup& setup) override;
  bool askDisconnect() override { return true; }

  // The poll cycle runs while the "Online" page is active; the tool turns it on
  // while it waits for a queued command to go out.
  void setOnlinePage(bool active) { onlinePage_ = active; }

  // Every notice shown so far, in order.
  const std::vector<std::string>& notices() const { return notices_; }
  // Ends the progress line, if one is shown.
  void endProgress();

 private:
  std::ostream& err_;
  link::ConnectRequest route_;
  bool showProgress_;
  bool onlinePage_ = false;
  int shownPercent_ = -1;
  std::vector<std::string> notices_;
};

}  // namespace zelvox::cli
