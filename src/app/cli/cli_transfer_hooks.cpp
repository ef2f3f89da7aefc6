/*
 * Writes the image back before an upload, keeps the events a download brought and accepts each
 * offer to resume, asking for the panel's session through a callback at the moment of use.
 */
#include "app/cli/cli_transfer_hooks.h"

namespace zelvox::cli {

CliTransferHooks::CliTransferHooks(image::ConfigImage& image, online::OnlineMonitor& monitor,
                                   std::function<int()> panelModelIndex,
                                   std::function<const image::PanelSession&()> session)
    : image_(image),
      monitor_(monitor),
      panelModelIndex_(std::move(panelModelIndex)),
      session_(std::move(session)) {}

std::optional<std::string> CliTransferHooks::UpdateEEPROM() {
  const image::UpdateResult r = image::WriteBackForUpload(image_, session_());
  if (r)
    return std::nullopt;
  // Falls back to the field's name, so a failure without a message still has text.
  return r.message.empty() ? std::string(r.field) : r.message;
}

void CliTransferHooks::eventsDownloaded(std::span<const std::uint8_t> ring,
                                        std::uint8_t nextSlotByte) {
  events::EventBuffer buffer;
  // A ring that is refused leaves the events of the last good download in place.
  if (events::setFromDownload(buffer, ring, nextSlotByte))
    events_ = buffer;
}

bool CliTransferHooks::resumeInterruptedDownload(const std::string&, int had, int total) {
  if (onResume)
    onResume(had, total);
  return true;
}

}  // namespace zelvox::cli
