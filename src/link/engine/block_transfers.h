#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/config_image.h"
#include "link/engine/block_plan.h"
#include "link/engine/link_engine.h"
#include "link/engine/planned_blocks.h"
#include "link/engine/planned_transfers.h"
#include "link/engine/transfer_hooks.h"

namespace zelvox::link {

// Moves ranges of panel memory between the panel and the program's copy of it
// (ReadBlock, WriteBlock), brackets each user-level transfer (BeginTransfer,
// EndTransfer) and runs the transfer commands. Panel address a is offset a of
// the copy: the first 8096 bytes are the configuration image, the rest (the
// tail of the event log area) is held here.
class BlockTransfers {
 public:
  static constexpr std::uint8_t kMaxFailures = 5;
  static constexpr std::uint16_t kEventCodeArea = 0x1700;

  BlockTransfers(LinkEngine& engine, TransferHooks& hooks, image::ConfigImage& image);

  // True when the range moved (TransferFailures below 5).
  bool ReadBlock(std::uint16_t address, std::int32_t length);
  // `code` overrides the write command (the event-code table's blocks all use
  // 0x1A, wherever they start).
  bool WriteBlock(std::uint16_t address, std::int32_t length,
                  std::optional<std::uint8_t> code = std::nullopt);
  void BeginTransfer();
  void EndTransfer();

  // Transfer commands; each returns whether it succeeded. None runs without an
  // open session.
  bool ConfigDownloadExecute();
  bool ConfigUploadExecute();
  bool EventsDownloadExecute();
  bool DownCodEveClick();
  bool UpCodEvClick();
  bool BtnDwnloadMsgsClick();
  bool ActSendMessagesExecute();
  bool RFDevicesDownload();
  bool RFDevicesUpload();
  bool MacAddressRead();
  // Stores the 12 hexadecimal digits in image bytes 1776..1781 and writes them.
  bool MacAddressWrite(const std::string& hexDigits);

  std::uint8_t mirror(std::size_t address) const;
  Bytes mirrorBytes(std::size_t address, std::size_t length) const;
  void setMirror(std::size_t address, std::uint8_t value);

  // The transfer commands move their ranges block by block through this.
  PlannedTransfers& planned() { return planned_; }

  // Ends a run of reads (the last ReadBlock of a transfer): on the modem line waits a moment
  // for what follows the last answer, also on a line that has sent nothing extra yet when an
  // answer may have been a copy (no later read would show the answer it displaced), and reads
  // again the blocks left in doubt.
  // False, with the failure notice, when one of them could not be read.
  bool proveReads();
  // A block of an earlier ReadBlock read again by a later one or by proveReads: the mirror
  // holds what the panel answered, or, when `read` is false, the block is in doubt (its read
  // failed, and so did the ReadBlock).
  struct ReadAgain {
    PlannedBlock block;
    bool read = false;
  };
  // Those since the last call, oldest first.
  std::vector<ReadAgain> takeReadsAgain() { return std::exchange(readsAgain_, {}); }

  // The status text ReadBlock and WriteBlock show while they run; empty: their own.
  void setActivityText(std::string text) { activityText_ = std::move(text); }
  // Off: a failing ReadBlock or WriteBlock leaves the notice to its caller.
  void setFailureNotices(bool shown) { failureNotices_ = shown; }
  // Ends the transfer in progress as failed, with the notice.
  void failTransfer(std::string_view notice);

  const BlockPlan& plan() const { return plan_; }
  std::uint8_t TransferFailures() const { return failures_; }
  bool busy() const { return ReadBusy || WriteBusy; }

 private:
  bool inRange(std::uint16_t address, std::int32_t length, std::int32_t extra) const;
  void failed(std::string_view notice);
  // One pass over the blocks; with `verify` each block must agree with the mirror's copy from
  // an earlier pass or be confirmed (by a read that names it, or by two reads that agree).
  bool readBlocks(std::span<const PlannedBlock> blocks, bool verify);
  // Reads again, confirmed, the blocks of earlier reads taken on a single read before a stray
  // packet the line sent within the minute since (the stray may be the answer a copy of
  // another block's took the place of). False when one could not be read.
  bool readDoubted();
  // Takes out of takenReads_ the blocks a stray has put in doubt (and those too old to be).
  std::vector<PlannedBlock> takeDoubted();
  // After a failed read: those blocks are told as left in doubt (takeReadsAgain).
  void leaveDoubted();
  // One pass of block writes; strict writes each block from a quiet line.
  bool writeBlocks(std::uint16_t address, std::uint8_t code, bool strict);
  // Packets discarded that may have been an answer: not a copy right behind its answer, not
  // one nothing asked.
  std::int64_t otherPackets() const;
  // Stores a block's bytes in the mirror.
  void store(std::uint16_t blockAddress, const Bytes& data);
  // The read that names the block now, given what the mirror holds there; with a count above
  // `above` when one is left.
  std::optional<BlockRead> namingRead(std::uint16_t blockAddress, std::uint8_t n,
                                      std::uint8_t above);
  // A read that names its block (LinkEngine::namingRead): the block's n bytes, when its answer
  // came.
  std::optional<Bytes> readNamed(const BlockRead& read, std::uint16_t blockAddress, std::uint8_t n);
  // A block read by reads that name it: one, or its two halves each named by a count of its own
  // when no count names the whole (a block of the longest read has no longer count, and one
  // read several times lately holds its count). Not tried, nothing sent, when neither names it.
  struct NamedBlock {
    bool tried = false;
    std::optional<Bytes> data;     // the block's bytes, when every read had its answer
    std::uint8_t failedCount = 0;  // the count of the read that failed
  };
  NamedBlock readNamedBlock(std::uint16_t blockAddress, std::uint8_t n, std::uint8_t above);
  // Whether the pass just made can be shown to have kept step with the panel's answers.
  bool inStep();
  template <typename Steps>
  bool run(std::int32_t progressTotal, Steps steps);

  LinkEngine& engine_;
  TransferHooks& hooks_;
  image::ConfigImage& image_;
  std::array<std::uint8_t, image::kPanelMemorySize - image::ConfigImage::kSize> tail_{};
  BlockPlan plan_;
  PlannedTransfers planned_{engine_, hooks_, *this};
  std::string activityText_;
  bool failureNotices_ = true;
  std::uint8_t failures_ = 0;
  std::int64_t eventsAtStart_ = 0;
  // The requests that prove a pass kept step (inStep): the ping, or the trouble query on a line
  // that sends ping answers unasked; and the answers of each that came unasked, at the pass's
  // start.
  std::array<std::int64_t, 2> probeAnswersAtStart_{};
  void noteProbeAnswers();
  std::optional<Bytes> probeRequest() const;
  bool unconfirmedBlocks_ = false;  // blocks taken on a single read, in this pass
  // A block taken on a single read, with the count of stray packets then.
  struct TakenRead {
    PlannedBlock block;
    std::int64_t strays = 0;
    std::int64_t tick = 0;
    std::uint32_t session = 0;
  };
  std::vector<TakenRead> unconfirmedReads_;  // of a ReadBlock's first pass
  // Of the ReadBlocks of this transfer (or of the last minute outside one), kept for the
  // minute in which an answer they displaced may still come.
  std::vector<TakenRead> takenReads_;
  std::vector<ReadAgain> readsAgain_;
  bool ReadBusy = false;
  bool WriteBusy = false;
};

}  // namespace zelvox::link
