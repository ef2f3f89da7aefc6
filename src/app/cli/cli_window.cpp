#include "app/cli/cli_window.h"

#include <algorithm>

namespace zelvox::cli {

CliWindow::CliWindow(std::ostream& err, link::ConnectRequest route, bool showProgress)
    : err_(err), route_(std::move(route)), showProgress_(showProgress) {}

void CliWindow::statusText(link::StatusPanel, const std::string&) {}

void CliWindow::repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) {
  if (!showProgress_)
    return;
  if (progressTotal <= 0) {
    endProgress();
    return;
  }
  // The same figure as the status bar's progress panel: bytes of the fixed
  // estimate, truncated; it may pass 100 as the panel's does.
  const int percent = static_cast<int>(
      std::max<std::int64_t>(std::int64_t{progressBytes} * 100 / progressTotal, 0));
  if (percent != shownPercent_) {
    err_ << "\r" << percent << "%" << std::flush;
    shownPercent_ = percent;
  }
}

void CliWindow::endProgress() {
  if (shownPercent_ >= 0) {
    err_ << "\r    \r" << std::flush;
    shownPercent_ = -1;
  }
}

void CliWindow::showNotice(const std::string& text) {
  endProgress();
  notices_.push_back(text);
  err_ << text << '\n' << std::flush;
}

void CliWindow::showPortError(const std::string& text) {
  showNotice(text);
}

std::optional<link::ConnectRequest> CliWindow::askConnect(const link::ConnectDialogSetup& setup) {
  link::ConnectRequest request = route_;
  if (request.password.empty())
    request.password = setup.password;  // the stored password, as the dialog presets it
  return request;
}

}  // namespace zelvox::cli
