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

  // The model selector's entry: 0 KVR 508 RF, 1 KVR 510, 2 KVR 518, 3 KVR 518 NE.
  virtual int modelIndex() = 0;

  // Editors to image. Returns the text naming the field that could not be
  // stored, or nullopt when the image now holds every editor's value.
  virtual std::optional<std::string> UpdateEEPROM() = 0;
  // Image to editors.
  virtual void ShowEEPROM() = 0;
  // The first status reply of a session fixed the panel's model, but UpdateEEPROM
  // failed: move the model selector to the panel's model and apply its
  // presentation without rendering the other fields anew, so that the edits the
  // image could not take stay in the editors. Owners whose UpdateEEPROM cannot
  // fail need not override it.
  virtual void followPanelModel() {}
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

  // A download of this panel ended early and can go on where it stopped: `had`
  // of its `total` blocks are kept. True continues it (reading only the
  // missing blocks and a check block), false reads everything anew. `offer` is
  // the question's text, "Continuar o download interrompido (n de m blocos)".
  virtual bool resumeInterruptedDownload(const std::string& offer, int had, int total) {
    (void)offer;
    (void)had;
    (void)total;
    return true;
  }

  // The MAC address read from the panel, as 12 upper-case hexadecimal digits.
  virtual void showMacAddress(const std::string& text) = 0;
};

// The online monitoring the timer tick drives.
class PollCycle {
 public:
  virtual ~PollCycle() = default;
  // Runs one poll cycle when a poll is due; false when it did not run (one is
  // already in progress), so the tick counts as one without a poll.
  virtual bool RunPollCycle() = 0;
  // The page refresh, on every tick.
  virtual void refreshOnlinePage() = 0;
};

}  // namespace zelvox::link
