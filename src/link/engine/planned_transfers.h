#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/engine/panel_memory_record.h"
#include "link/engine/planned_blocks.h"

namespace zelvox::link {

class BlockTransfers;
class LinkEngine;
class TransferHooks;
struct ConnectRequest;

// The downloads that can go on where a dropped call left them.
enum class DownloadKind : std::uint8_t { Configuration, Events };

// The blocks a download received before it ended, with the panel they came from.
struct InterruptedDownload {
  std::string panelKey;  // see panelKeyOf
  std::uint8_t panelModel = 0;
  DownloadKind kind = DownloadKind::Configuration;
  PanelMemoryRecord received;
};

// What the last upload did, block by block of its plan.
struct UploadReport {
  int planned = 0;           // blocks of the whole plan
  int changed = 0;           // blocks it had to send
  int sent = 0;              // blocks the panel acknowledged
  int verified = 0;          // blocks read back equal to what was sent
  bool onlyChanged = false;  // the panel's memory was known from this session's download
};

// The panel a route leads to: the account on the receiver route, the address or
// host name on the direct routes, the number on the phone route.
std::string panelKeyOf(const ConnectRequest& route);

// Transfers at the level of the transfer plan, above ReadBlock and WriteBlock:
// downloads read block by block, so that what a dropped call received is known
// and kept; uploads send only the blocks the panel does not hold yet and then
// read back every block they wrote. The panel's memory as this session read or
// verified it is known here; it is forgotten when the session ends.
class PlannedTransfers {
 public:
  PlannedTransfers(LinkEngine& engine, TransferHooks& hooks, BlockTransfers& blocks);

  // Reads the ranges. With a kind, a download of the same panel that ended
  // early is continued (when the hooks agree): only its missing blocks are
  // read, then the first block again; when that differs the panel was
  // reprogrammed and every block is read anew. A download that fails keeps
  // what it received for the next one.
  bool download(std::span<const MemoryRange> ranges, std::optional<DownloadKind> resumable);

  // Writes the ranges (command `code`, or WriteBlock's own choice) and reads
  // back every block written. Known from this session, only the blocks whose
  // bytes differ from the panel's are written; otherwise, or with a full
  // upload asked for, every block.
  bool upload(std::span<const MemoryRange> ranges, std::optional<std::uint8_t> code);

  // Every upload writes every block (zelvox-cli --full).
  void setFullUpload(bool full) { fullUpload_ = full; }
  const UploadReport& lastUpload() const { return report_; }

  // The panel's memory as this session knows it.
  const PanelMemoryRecord& known();

  // Downloads that ended early, one per panel and kind; the command line tool
  // carries them from one run to the next.
  const std::vector<InterruptedDownload>& interruptedDownloads() const { return interrupted_; }
  void keepInterruptedDownload(InterruptedDownload download);
  // The last download continued an interrupted one: blocks it already had and
  // blocks of the plan.
  struct Resume {
    int had = 0;
    int total = 0;
    bool reprogrammed = false;  // the check block differed: every block was read anew
  };
  const std::optional<Resume>& lastResume() const { return lastResume_; }

 private:
  bool readBlock(const PlannedBlock& block, PanelMemoryRecord& got);
  // Brings the records up to the blocks read again since (BlockTransfers::takeReadsAgain): what
  // the panel answered, or forgotten when left in doubt.
  void takeReadsAgain(PanelMemoryRecord* got);
  // BlockTransfers::proveReads, then takeReadsAgain.
  bool proveReads(PanelMemoryRecord* got);
  std::vector<std::uint8_t> mirrorBytes(const PlannedBlock& block) const;
  void restoreMirror(const PlannedBlock& block, std::span<const std::uint8_t> bytes);
  std::string currentPanelKey() const;
  InterruptedDownload* findInterrupted(DownloadKind kind);
  void keepReceived(DownloadKind kind, const PanelMemoryRecord& got);
  void dropInterrupted(DownloadKind kind);
  void uploadFailed(const std::string& notice);

  LinkEngine& engine_;
  TransferHooks& hooks_;
  BlockTransfers& blocks_;
  PanelMemoryRecord known_;
  std::uint32_t knownSession_ = 0;
  bool fullUpload_ = false;
  UploadReport report_;
  std::vector<InterruptedDownload> interrupted_;
  std::optional<Resume> lastResume_;
};

}  // namespace zelvox::link
