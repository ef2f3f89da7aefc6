#include "app/cli/cli_transfer_hooks.h"

namespace zelvox::cli {

CliTransferHooks::CliTransferHooks(const image::ConfigImage& image, online::OnlineMonitor& monitor,
                                   std::function<int()> panelModelIndex)
    : image_(image), monitor_(monitor), panelModelIndex_(std::move(panelModelIndex)) {}

void CliTransferHooks::eventsDownloaded(std::span<const std::uint8_t> ring,
                                        std::uint8_t nextSlotByte) {
  events::EventBuffer buffer;
  if (events::setFromDownload(buffer, ring, nextSlotByte))
    events_ = buffer;
}

}  // namespace zelvox::cli
