#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "events/event_buffer.h"
#include "image/config_image.h"
#include "image/editor_sync.h"
#include "link/engine/transfer_hooks.h"
#include "online/online_monitor.h"

namespace zelvox::cli {

// The transfer steps that belong to the editors in the window. The tool has no
// editors: an upload renders the image into an editors' record under the
// connected panel's model and firmware rules and writes it back, as the window
// does with an opened file, so both send the same bytes; downloads leave the
// bytes as received, and the model is the connected panel's.
class CliTransferHooks final : public link::TransferHooks {
 public:
  CliTransferHooks(image::ConfigImage& image, online::OnlineMonitor& monitor,
                   std::function<int()> panelModelIndex,
                   std::function<const image::PanelSession&()> session);

  int modelIndex() override { return panelModelIndex_(); }
  std::optional<std::string> UpdateEEPROM() override;
  void ShowEEPROM() override {}
  void refreshPartitionCopies() override { monitor_.TakeConfigurationCopies(image_); }
  void eventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t nextSlotByte) override;
  void eventCodesDownloaded() override {}
  void ShowMessages() override {}
  std::optional<std::string> UpdateMessages() override { return std::nullopt; }
  void showMacAddress(const std::string&) override {}
  // The tool continues an interrupted download by itself and says so.
  bool resumeInterruptedDownload(const std::string& offer, int had, int total) override;
  std::function<void(int had, int total)> onResume;

  // The event buffer of the last event download, if one succeeded.
  const std::optional<events::EventBuffer>& events() const { return events_; }

 private:
  image::ConfigImage& image_;
  online::OnlineMonitor& monitor_;
  std::function<int()> panelModelIndex_;
  std::function<const image::PanelSession&()> session_;
  std::optional<events::EventBuffer> events_;
};

}  // namespace zelvox::cli
