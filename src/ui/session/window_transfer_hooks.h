#pragma once

#include <functional>

#include "link/engine/transfer_hooks.h"

namespace zelvox::online {
class OnlineMonitor;
}
namespace zelvox::ui {
class MainWindow;
}

namespace zelvox::ui::session {

// The steps of the transfer commands that belong to the main window's editors: editors to
// image before an upload, image to editors after a download, and the partition copies of
// the online commands.
class WindowTransferHooks final : public link::TransferHooks {
 public:
  WindowTransferHooks(MainWindow& main, online::OnlineMonitor& monitor);

  int modelIndex() override;
  std::optional<std::string> UpdateEEPROM() override;
  void ShowEEPROM() override;
  void followPanelModel() override;
  void refreshPartitionCopies() override;
  void eventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t nextSlotByte) override;
  void eventCodesDownloaded() override;
  void ShowMessages() override;
  std::optional<std::string> UpdateMessages() override;
  void showMacAddress(const std::string& text) override;
  // Asks whether to continue, with the offer as the default button and "Baixar tudo
  // novamente" beside it.
  bool resumeInterruptedDownload(const std::string& offer, int had, int total) override;

 private:
  MainWindow& main_;
  online::OnlineMonitor& monitor_;
};

}  // namespace zelvox::ui::session
