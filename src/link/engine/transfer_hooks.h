#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelvox::link {

// The steps of the transfer commands that belong to the owner of the editors,
// the messages and the event list. The link calls them at the start of an
// upload and after a transfer succeeded; it never touches those itself.
class TransferHooks {
 public:
  virtual ~TransferHooks() = default;

  // Editors to image. Returns the text naming the field that could not be
  // stored, or nullopt when the image now holds every editor's value.
  virtual std::optional<std::string> UpdateEEPROM() = 0;
  // Image to editors.
  virtual void ShowEEPROM() = 0;
  // Re-take the partition copies of the online commands from the image.
  virtual void refreshPartitionCopies() = 0;

  // Events downloaded: the 2048 bytes of panel addresses 6144..8191 and the
  // byte at address 1021 from which the newest slot is derived.
  virtual void eventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t nextSlotByte) = 0;
  // The event code table in the image was refreshed from the panel.
  virtual void eventCodesDownloaded() = 0;

  // Message area to editors / editors to message area (nullopt when stored).
  virtual void ShowMessages() = 0;
  virtual std::optional<std::string> UpdateMessages() = 0;

  // The MAC address read from the panel, as 12 upper-case hexadecimal digits.
  virtual void showMacAddress(const std::string& text) = 0;
};

// The online poll cycle, run from the timer tick when a poll is due.
class PollCycle {
 public:
  virtual ~PollCycle() = default;
  virtual void RunPollCycle() = 0;
};

}  // namespace zelvox::link
