#include "link/engine/planned_transfers.h"

#include <algorithm>
#include <cctype>

#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "link/engine/link_texts.h"
#include "link/engine/transfer_hooks.h"

namespace zelvox::link {

namespace {

std::string countText(std::string_view verb, int n, int m, std::string_view noun) {
  return std::string(verb) + std::to_string(n) + std::string(texts::kBlockOf) + std::to_string(m) +
         std::string(noun);
}

// Progress estimates, as the status bar counts them: a write request carries
// the block, the byte after it and eight bytes of header and checksum; a read
// reply the block and five more.
std::int32_t writeEstimate(const PlannedBlock& b) {
  return b.length + 8;
}
std::int32_t readEstimate(const PlannedBlock& b) {
  return b.length + 5;
}

}  // namespace

// Two requests for the same panel must give the same key, so letter case is levelled where it
// carries no meaning: accounts "b12f" and "B12F" both become "B12F", and host names go to lower
// case.
std::string panelKeyOf(const ConnectRequest& route) {
  std::string key;
  switch (route.route) {
    case ConnectRoute::Account:
      key = route.account;
      std::transform(key.begin(), key.end(), key.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      break;
    case ConnectRoute::Address:
      key = route.address;
      break;
    case ConnectRoute::HostName:
      key = route.hostName;
      std::transform(key.begin(), key.end(), key.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      break;
    case ConnectRoute::Phone:
      key = route.phoneNumber;
      break;
  }
  return key;
}

PlannedTransfers::PlannedTransfers(LinkEngine& engine, TransferHooks& hooks, BlockTransfers& blocks)
    : engine_(engine), hooks_(hooks), blocks_(blocks) {}

const PanelMemoryRecord& PlannedTransfers::known() {
  const SessionState& s = engine_.session();
  // The session is compared on use, since nothing here is called when one ends. Without this, a
  // new session would trust bytes read in an earlier one.
  if (!s.Connected || s.SessionSerial != knownSession_) {
    known_.clear();
    knownSession_ = s.SessionSerial;
  }
  return known_;
}

std::vector<std::uint8_t> PlannedTransfers::mirrorBytes(const PlannedBlock& block) const {
  return blocks_.mirrorBytes(block.address, static_cast<std::size_t>(block.length));
}

void PlannedTransfers::restoreMirror(const PlannedBlock& block,
                                     std::span<const std::uint8_t> bytes) {
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    blocks_.setMirror(block.address + k, bytes[k]);
  }
}

bool PlannedTransfers::readBlock(const PlannedBlock& block, PanelMemoryRecord& got) {
  known();
  const bool read = blocks_.ReadBlock(block.address, block.length);
  takeReadsAgain(&got);
  if (!read) {
    return false;
  }
  const auto bytes = mirrorBytes(block);
  got.store(block.address, bytes);
  known_.store(block.address, bytes);
  return true;
}

void PlannedTransfers::takeReadsAgain(PanelMemoryRecord* got) {
  for (const auto& [block, read] : blocks_.takeReadsAgain()) {
    if (read) {
      const auto bytes = mirrorBytes(block);
      known_.store(block.address, bytes);
      if (got) {
        got->store(block.address, bytes);
      }
    } else {
      known_.forget(block.address, static_cast<std::size_t>(block.length));
      if (got) {
        got->forget(block.address, static_cast<std::size_t>(block.length));
      }
    }
  }
}

bool PlannedTransfers::proveReads(PanelMemoryRecord* got) {
  const bool proven = blocks_.proveReads();
  takeReadsAgain(got);
  return proven;
}

std::string PlannedTransfers::currentPanelKey() const {
  const auto& request = engine_.lastRequest();
  return request ? panelKeyOf(*request) : std::string{};
}

InterruptedDownload* PlannedTransfers::findInterrupted(DownloadKind kind) {
  const std::string key = currentPanelKey();
  for (InterruptedDownload& d : interrupted_) {
    // An empty key means no panel is identified, so it matches nothing. The pointer returned is
    // valid until interrupted_ changes.
    if (d.kind == kind && d.panelKey == key && !key.empty()) {
      return &d;
    }
  }
  return nullptr;
}

void PlannedTransfers::dropInterrupted(DownloadKind kind) {
  const std::string key = currentPanelKey();
  std::erase_if(interrupted_,
                [&](const InterruptedDownload& d) { return d.kind == kind && d.panelKey == key; });
}

// Replaces the entry of this panel and kind, which keeps at most one of each; a download that
// received nothing leaves no entry.
void PlannedTransfers::keepReceived(DownloadKind kind, const PanelMemoryRecord& got) {
  dropInterrupted(kind);
  const std::string key = currentPanelKey();
  if (!got.empty() && !key.empty()) {
    interrupted_.push_back({key, engine_.session().PanelModel, kind, got});
  }
}

void PlannedTransfers::keepInterruptedDownload(InterruptedDownload download) {
  std::erase_if(interrupted_, [&](const InterruptedDownload& d) {
    return d.kind == download.kind && d.panelKey == download.panelKey;
  });
  if (!download.received.empty() && !download.panelKey.empty()) {
    interrupted_.push_back(std::move(download));
  }
}

bool PlannedTransfers::download(std::span<const MemoryRange> ranges,
                                std::optional<DownloadKind> resumable) {
  lastResume_.reset();
  if (!resumable) {
    // Nothing to keep from a failure: each range in one go, known once it arrived whole.
    for (const MemoryRange& r : ranges) {
      known();
      const bool read = blocks_.ReadBlock(r.address, r.length);
      takeReadsAgain(nullptr);
      if (!read) {
        return false;
      }
      const PlannedBlock whole{r.address, r.length};
      known_.store(r.address, mirrorBytes(whole));
    }
    return proveReads(nullptr);
  }
  // Block by block, so that what a dropped call received is known.
  const auto blocks = plannedBlocks(ranges, engine_.session().TcpConnected);
  if (blocks.empty()) {
    return false;
  }
  const auto total = static_cast<int>(blocks.size());
  const DownloadKind kind = *resumable;
  PanelMemoryRecord got;
  auto keep = [&] {
    keepReceived(kind, got);
    return false;
  };

  // Only blocks of the same panel and model, and only when the first block is
  // among them: it is what tells whether the panel was reprogrammed since.
  const InterruptedDownload* kept = findInterrupted(kind);
  int had = 0;
  if (kept && kept->panelModel == engine_.session().PanelModel &&
      kept->received.knows(blocks.front())) {
    had = static_cast<int>(std::count_if(blocks.begin(), blocks.end(), [&](const PlannedBlock& b) {
      return kept->received.knows(b);
    }));
  }
  const bool resume = had > 0 && hooks_.resumeInterruptedDownload(
                                     std::string(texts::kResumeOffer) +
                                         countText("", had, total, texts::kBlocks) + ")",
                                     had, total);
  if (!resume) {
    dropInterrupted(kind);
    for (const PlannedBlock& b : blocks) {
      if (!readBlock(b, got)) {
        return keep();
      }
    }
    if (!proveReads(&got)) {
      return keep();
    }
    dropInterrupted(kind);
    return true;
  }

  lastResume_ = Resume{had, total, false};
  got = kept->received;
  std::int32_t estimate = readEstimate(blocks.front());
  for (const PlannedBlock& b : blocks) {
    if (!got.knows(b)) {
      estimate += readEstimate(b);
    }
  }
  engine_.counters().ProgressTotal = estimate;
  for (const PlannedBlock& b : blocks) {
    if (got.knows(b)) {
      for (std::size_t k = 0; k < static_cast<std::size_t>(b.length); ++k) {
        blocks_.setMirror(b.address + k, *got.at(b.address + k));
      }
    } else if (!readBlock(b, got)) {
      return keep();
    }
  }
  // The check block: read again, it must hold what the first attempt read.
  const PlannedBlock& first = blocks.front();
  const auto before = mirrorBytes(first);
  if (!readBlock(first, got)) {
    return keep();
  }
  if (mirrorBytes(first) != before) {
    lastResume_->reprogrammed = true;
    got.clear();
    got.store(first.address, mirrorBytes(first));
    engine_.counters().ProgressTotal = estimate + [&] {
      std::int32_t all = 0;
      for (const PlannedBlock& b : blocks) {
        all += readEstimate(b);
      }
      return all;
    }();
    for (std::size_t i = 1; i < blocks.size(); ++i) {
      if (!readBlock(blocks[i], got)) {
        return keep();
      }
    }
  }
  if (!proveReads(&got)) {
    return keep();
  }
  dropInterrupted(kind);
  return true;
}

// Both settings upload() changed are put back before the failure is reported, so its early exits
// need no cleanup of their own.
void PlannedTransfers::uploadFailed(const std::string& notice) {
  blocks_.setActivityText({});
  blocks_.setFailureNotices(true);
  blocks_.failTransfer(notice);
}

bool PlannedTransfers::upload(std::span<const MemoryRange> ranges,
                              std::optional<std::uint8_t> code) {
  const auto blocks = plannedBlocks(ranges, engine_.session().TcpConnected);
  const PanelMemoryRecord& panel = known();
  report_ = {};
  report_.planned = static_cast<int>(blocks.size());
  report_.onlyChanged = !fullUpload_ && !panel.empty();
  std::vector<PlannedBlock> toSend;
  for (const PlannedBlock& b : blocks) {
    if (!report_.onlyChanged || !panel.holds(b, mirrorBytes(b))) {
      toSend.push_back(b);
    }
  }
  report_.changed = static_cast<int>(toSend.size());
  std::int32_t estimate = 0;
  for (const PlannedBlock& b : toSend) {
    estimate += writeEstimate(b) + readEstimate(b);
  }
  engine_.counters().ProgressTotal = estimate;
  const auto m = static_cast<int>(toSend.size());
  const std::string_view noun = report_.onlyChanged ? texts::kChangedBlocks : texts::kBlocks;

  // The failures are told once, with what was and was not written.
  blocks_.setFailureNotices(false);
  std::vector<std::vector<std::uint8_t>> sentBytes;
  for (const PlannedBlock& b : toSend) {
    blocks_.setActivityText(countText(texts::kSendingBlock, report_.sent + 1, m, noun));
    // The block and the byte it carries after it are unknown until read back;
    // the carried byte stays known when it is what the panel holds already.
    const auto carried = static_cast<std::size_t>(b.end());
    if (known_.at(carried) != blocks_.mirror(carried)) {
      known_.forget(carried, 1);
    }
    known_.forget(b.address, static_cast<std::size_t>(b.length));
    sentBytes.push_back(mirrorBytes(b));
    if (!blocks_.WriteBlock(b.address, b.length, code)) {
      const auto sent = std::span(toSend).first(static_cast<std::size_t>(report_.sent));
      const auto rest = std::span(toSend).subspan(static_cast<std::size_t>(report_.sent) + 1);
      std::string notice(texts::kWriteFailed);
      if (!sent.empty()) {
        notice += "\n" + std::string(texts::kBlocksUnverified) + blockList(sent);
      }
      notice += "\n" + std::string(texts::kBlockUnanswered) + blockText(b);
      if (!rest.empty()) {
        notice += "\n" + std::string(texts::kBlocksNotSent) + blockList(rest);
      }
      uploadFailed(notice);
      return false;
    }
    ++report_.sent;
  }

  // Read back every written block; the mirror keeps what was sent. A later read may read an
  // earlier block again (its first read left in doubt by a stray): its check is redone.
  enum class Check : std::uint8_t { Pending, Verified, Differing, Unverified };
  std::vector<Check> checks(toSend.size(), Check::Pending);
  auto check = [&](std::size_t j, bool read) {
    const PlannedBlock& b = toSend[j];
    const auto panelBytes = mirrorBytes(b);
    restoreMirror(b, sentBytes[j]);
    if (!read) {
      known_.forget(b.address, static_cast<std::size_t>(b.length));
      checks[j] = Check::Unverified;
      return;
    }
    known_.store(b.address, panelBytes);
    checks[j] = panelBytes == sentBytes[j] ? Check::Verified : Check::Differing;
  };
  auto checkReadsAgain = [&] {
    for (const auto& [block, read] : blocks_.takeReadsAgain()) {
      for (std::size_t k = 0; k < toSend.size(); ++k) {
        if (toSend[k] == block && checks[k] != Check::Pending) {
          check(k, read);
        }
      }
    }
  };
  auto withCheck = [&](Check c) {
    std::vector<PlannedBlock> out;
    for (std::size_t k = 0; k < toSend.size(); ++k) {
      if (checks[k] == c) {
        out.push_back(toSend[k]);
      }
    }
    return out;
  };
  auto readBackFailed = [&] {
    const auto verified = withCheck(Check::Verified);
    const auto differing = withCheck(Check::Differing);
    auto unverified = withCheck(Check::Unverified);
    const auto pending = withCheck(Check::Pending);
    unverified.insert(unverified.end(), pending.begin(), pending.end());
    std::string notice(texts::kWriteFailed);
    if (!verified.empty()) {
      notice += "\n" + std::string(texts::kBlocksVerified) + blockList(verified);
    }
    if (!differing.empty()) {
      notice += "\n" +
                std::string(differing.size() == 1 ? texts::kBlockNotConfirmed
                                                  : texts::kBlocksNotConfirmed) +
                blockList(differing);
    }
    notice += "\n" + std::string(texts::kBlocksUnverified) + blockList(unverified);
    report_.verified = static_cast<int>(verified.size());
    uploadFailed(notice);
    return false;
  };
  for (std::size_t j = 0; j < sentBytes.size(); ++j) {
    const PlannedBlock& b = toSend[j];
    blocks_.setActivityText(
        countText(texts::kCheckingBlock, static_cast<int>(j) + 1, m, texts::kBlocks));
    const bool read = blocks_.ReadBlock(b.address, b.length);
    check(j, read);
    checkReadsAgain();
    if (!read) {
      return readBackFailed();
    }
  }
  const bool proven = blocks_.proveReads();
  checkReadsAgain();
  if (!proven) {
    return readBackFailed();
  }
  const auto differing = withCheck(Check::Differing);
  report_.verified = static_cast<int>(withCheck(Check::Verified).size());
  blocks_.setActivityText({});
  blocks_.setFailureNotices(true);
  if (!differing.empty()) {
    uploadFailed(std::string(differing.size() == 1 ? texts::kBlockNotConfirmed
                                                   : texts::kBlocksNotConfirmed) +
                 blockList(differing));
    return false;
  }
  return true;
}

}  // namespace zelvox::link
