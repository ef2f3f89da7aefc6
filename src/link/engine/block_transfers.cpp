#include "link/engine/block_transfers.h"

#include <algorithm>

#include "common/hex_digits.h"
#include "link/engine/link_texts.h"
#include "link/panel_commands.h"

namespace zelvox::link {

namespace {
constexpr std::uint16_t kMacAddress = 1776;
constexpr std::int32_t kMacLength = 6;

constexpr Control kTransferControls[] = {Control::ConfigDownload, Control::ConfigUpload,
                                         Control::EventsDownload, Control::ActSendMessages,
                                         Control::BtnDwnloadMsgs, Control::DownCodEve,
                                         Control::UpCodEv};
}  // namespace

BlockTransfers::BlockTransfers(LinkEngine& engine, TransferHooks& hooks, image::ConfigImage& image)
    : engine_(engine), hooks_(hooks), image_(image) {}

std::uint8_t BlockTransfers::mirror(std::size_t address) const {
  if (address < image::ConfigImage::kSize) {
    return image_[address];
  }
  const std::size_t t = address - image::ConfigImage::kSize;
  return t < tail_.size() ? tail_[t] : 0;
}

Bytes BlockTransfers::mirrorBytes(std::size_t address, std::size_t length) const {
  Bytes bytes(length);
  for (std::size_t k = 0; k < length; ++k) {
    bytes[k] = mirror(address + k);
  }
  return bytes;
}

void BlockTransfers::setMirror(std::size_t address, std::uint8_t value) {
  if (address < image::ConfigImage::kSize) {
    image_[address] = value;
  } else if (address - image::ConfigImage::kSize < tail_.size()) {
    tail_[address - image::ConfigImage::kSize] = value;
  }
}

bool BlockTransfers::inRange(std::uint16_t address, std::int32_t length, std::int32_t extra) const {
  return length >= 1 && static_cast<std::int32_t>(address) + length + extra <=
                            static_cast<std::int32_t>(image::kPanelMemorySize);
}

void BlockTransfers::failed(std::string_view notice) {
  auto& link = engine_.link();
  link.ProgressBytes = 0;
  engine_.counters().ProgressTotal = 0;
  link.LinkStatus = ReplyState::Good;
  engine_.setStatus(StatusPanel::Activity, texts::kTryAgain);
  engine_.repaintStatusBar();
  // A transfer ended by a lost link or by the closing window says nothing more: the session's
  // end has its own notice, and a closing window none.
  if (failureNotices_ && engine_.linkUp() && !engine_.transferCancelRequested()) {
    engine_.showNotice(notice);
  }
}

void BlockTransfers::failTransfer(std::string_view notice) {
  failures_ = kMaxFailures;
  failed(notice);
}

bool BlockTransfers::ReadBlock(std::uint16_t address, std::int32_t length) {
  if (!inRange(address, length, 0)) {
    return false;
  }
  while (ReadBusy || WriteBusy) {
    engine_.pump().waitForEvents();
  }
  ReadBusy = true;
  engine_.setStatus(StatusPanel::Activity,
                    activityText_.empty() ? texts::kReceiving : activityText_);
  failures_ = 0;
  plan_ = PlanBlocks(length, engine_.session().TcpConnected);
  std::vector<PlannedBlock> blocks;
  for (std::int32_t i = 0; i < plan_.BlockCount; ++i) {
    blocks.push_back(
        {static_cast<std::uint16_t>(address + i * plan_.BlockSize), plan_.lengthOf(i)});
  }
  // A second pass reads blocks again, each accepted only when it agrees with the first pass or
  // is confirmed: it runs when the first pass cannot be shown to have kept step.
  unconfirmedReads_.clear();
  bool ok = readBlocks(blocks, false);
  if (ok && !inStep()) {
    // A block taken on a single read for an answer of another request has its own answer
    // behind it, which the line shows later as a stray packet: the blocks taken so before the
    // last stray are read again. Without a stray (the proof of the pass failed), all of them.
    const std::int64_t strays = engine_.strayPackets();
    std::vector<PlannedBlock> again;
    std::erase_if(unconfirmedReads_, [&](const TakenRead& r) {
      if (strays == eventsAtStart_ || r.strays < strays) {
        again.push_back(r.block);
        return true;
      }
      return false;
    });
    if (engine_.trace().eventsEnabled()) {
      engine_.trace().event("leitura repetida para conferir " + std::to_string(again.size()) +
                            " blocos");
    }
    ok = readBlocks(again, true);
    ok = ok && inStep();
    if (!ok && failures_ < kMaxFailures) {
      failures_ = kMaxFailures;
    }
  }
  if (ok) {
    // The rest stay in doubt for a minute: a later stray may still show one was taken for
    // another block's answer (a one-block pass ends before the answer it displaced comes).
    takenReads_.insert(takenReads_.end(), unconfirmedReads_.begin(), unconfirmedReads_.end());
    ok = readDoubted();
  }
  if (!ok) {
    // The blocks of earlier reads a stray has put in doubt stay in doubt: not read again.
    leaveDoubted();
    failed(texts::kReadFailed);
  }
  ReadBusy = false;
  return ok;
}

std::vector<PlannedBlock> BlockTransfers::takeDoubted() {
  const std::int64_t strays = engine_.strayPackets();
  const std::int64_t now = engine_.tickCount();
  const std::uint32_t session = engine_.session().SessionSerial;
  std::vector<PlannedBlock> doubted;
  std::erase_if(takenReads_, [&](const TakenRead& r) {
    if (r.session != session || now - r.tick > LinkEngine::kLatestAnswerTicks) {
      return true;  // its displaced answer would have come by now
    }
    if (r.strays < strays) {
      doubted.push_back(r.block);
      return true;
    }
    return false;
  });
  return doubted;
}

void BlockTransfers::leaveDoubted() {
  for (const PlannedBlock& b : takeDoubted()) {
    readsAgain_.push_back({b, false});
  }
}

bool BlockTransfers::readDoubted() {
  for (;;) {
    const std::vector<PlannedBlock> doubted = takeDoubted();
    if (doubted.empty()) {
      return true;
    }
    if (engine_.trace().eventsEnabled()) {
      engine_.trace().event("leitura repetida para conferir " + std::to_string(doubted.size()) +
                            " blocos de leituras anteriores");
    }
    // Reading them may bring strays of its own: then the blocks taken since are in doubt too.
    const bool ok = readBlocks(doubted, true);
    for (const PlannedBlock& b : doubted) {
      readsAgain_.push_back({b, ok});
    }
    if (!ok) {
      failures_ = kMaxFailures;
      return false;
    }
  }
}

bool BlockTransfers::proveReads() {
  if (takenReads_.empty()) {
    return true;
  }
  while (ReadBusy || WriteBusy) {
    engine_.pump().waitForEvents();
  }
  ReadBusy = true;
  if (!engine_.session().TcpConnected) {
    // (On TCP the ping that proved the last pass has shown what was queued behind its answer.)
    engine_.awaitWhatFollowsTheAnswer(true);
  }
  const bool ok = readDoubted();
  if (!ok) {
    leaveDoubted();
    failed(texts::kReadFailed);
  }
  ReadBusy = false;
  return ok;
}

bool BlockTransfers::readBlocks(std::span<const PlannedBlock> blocks, bool verify) {
  auto& link = engine_.link();
  // Events of the line while blocks were taken without confirmation: then the pass may not
  // have kept step with the panel.
  eventsAtStart_ = engine_.strayPackets();
  noteProbeAnswers();
  // Blocks read to verify them counted as progress when first taken.
  const std::int32_t progressAtStart = link.ProgressBytes;
  std::size_t position = 0;
  std::optional<Bytes> candidate;  // read after a line event, waiting for a second read to agree
  // The candidate came from a read of this pass whose answer repeated no known owed one.
  bool candidateRead = false;
  bool candidateAlone = true;   // no other packet that may have been its answer came with it
  std::uint8_t namedAbove = 0;  // the count of the block's last naming read that failed
  while (position < blocks.size() && failures_ < kMaxFailures) {
    if (engine_.transferCancelRequested()) {
      failures_ = kMaxFailures;
      break;
    }
    const std::int32_t saved = link.ProgressBytes;
    const PlannedBlock& block = blocks[position];
    const std::uint16_t blockAddress = block.address;
    const auto n = static_cast<std::uint8_t>(block.length);
    if (engine_.quietLineNeeded() && engine_.lineSilent()) {
      engine_.waitForQuietLine();  // silent already: returns at once
    }
    const bool confirm = engine_.quietLineNeeded() || engine_.confirmationNeeded() ||
                         candidate.has_value() || verify;
    const auto namedEvents = engine_.lineEvents();
    if (const auto named = confirm ? readNamedBlock(blockAddress, n, namedAbove) : NamedBlock{};
        named.tried) {
      // Reads whose answers can only be this block's decide, with no quiet line before them.
      if (!named.data) {
        failures_ = engine_.linkUp() ? failures_ + 1 : kMaxFailures;
        link.ProgressBytes = saved;
        // Its answer may have had the bytes another block was answered with for that count:
        // the next try asks for another.
        namedAbove = named.failedCount;
        continue;
      }
      namedAbove = 0;
      if (engine_.lineEvents() == namedEvents && !engine_.quietLineNeeded()) {
        engine_.confirmationDone();
      }
      store(blockAddress, *named.data);
      candidate.reset();
      candidateRead = false;
      candidateAlone = true;
      ++position;
      continue;
    }
    if (verify && !candidate) {
      candidate = mirrorBytes(blockAddress, n);
    }
    // A read that must be confirmed starts from a quiet line, so that an answer to an earlier
    // request of the same block cannot stand in for its own.
    if ((engine_.quietLineNeeded() || engine_.confirmationNeeded() || candidate) &&
        !engine_.waitForQuietLine()) {
      failures_ = engine_.linkUp() ? failures_ + 1 : kMaxFailures;
      continue;
    }
    const auto events = engine_.lineEvents();
    const auto others = otherPackets();
    link.LinkStatus = ReplyState::AwaitingBlock;
    engine_.setRequest(*memoryReadRequest(blockAddress, n));
    engine_.SendPacket(false);
    const bool replied = engine_.waitForReply(ReplyState::AwaitingBlock);
    if (!replied || link.RxBuffer[0] != n + 1 ||
        link.RxBuffer[1] != replyCodeFor(command::MemoryRead)) {
      // A channel that has gone cannot answer a retry: give up at once.
      failures_ = engine_.linkUp() ? failures_ + 1 : kMaxFailures;
      link.ProgressBytes = saved;
      continue;
    }
    const Bytes data(link.RxBuffer.begin() + 2, link.RxBuffer.begin() + 2 + n);
    const bool judged = engine_.confirmationNeeded() || verify || candidate.has_value();
    if (judged) {
      // A read that is to confirm or be confirmed sees what follows its answer: when that was
      // a copy of another answer, its own comes right behind.
      engine_.awaitWhatFollowsTheAnswer();
    } else {
      engine_.settle();
    }
    const bool clean = engine_.lineEvents() == events;
    if (!clean || judged) {
      // An answer that repeats an owed one may be that one late: it agrees only with a read
      // of this block, not with the first pass's copy. Two answers with the bytes an owed read
      // was answered with may both be late copies of them: neither vouches for the block.
      // A read followed by another packet that may have been its answer took one of the two:
      // two such reads that took the same copy of another block's answer agree on it.
      const bool alone = otherPackets() == others;
      const bool agrees = candidate && *candidate == data && alone && candidateAlone &&
                          (candidateRead || !engine_.answerRepeatsOwed());
      if (!agrees) {
        // The first read after a line event, or one that disagrees: one more read decides.
        if (candidate && *candidate != data) {
          ++failures_;
        }
        candidate = data;
        candidateRead = !engine_.answerRepeatsKnownOwed();
        candidateAlone = alone;
        link.ProgressBytes = saved;
        continue;
      }
      if (clean) {
        engine_.confirmationDone();
      }
    } else if (!verify) {
      unconfirmedBlocks_ = true;
      unconfirmedReads_.push_back(
          {block, engine_.strayPackets(), engine_.tickCount(), engine_.session().SessionSerial});
    }
    store(blockAddress, data);
    candidate.reset();
    candidateRead = false;
    candidateAlone = true;
    ++position;
  }
  if (verify) {
    link.ProgressBytes = progressAtStart;
  }
  return failures_ < kMaxFailures;
}

std::int64_t BlockTransfers::otherPackets() const {
  return engine_.discardedReplies() - engine_.promptCopies() - engine_.unrelatedPackets();
}

void BlockTransfers::store(std::uint16_t blockAddress, const Bytes& data) {
  engine_.counters().KeepAliveTicks = 0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    setMirror(blockAddress + k, data[k]);
  }
  failures_ = 0;
}

std::optional<BlockRead> BlockTransfers::namingRead(std::uint16_t blockAddress, std::uint8_t n,
                                                    std::uint8_t above) {
  const Bytes expected = mirrorBytes(
      blockAddress, std::min<std::size_t>(kMaxBlockBytes, kPanelMemoryBytes - blockAddress));
  return engine_.namingRead(blockAddress, n, expected, above);
}

std::optional<Bytes> BlockTransfers::readNamed(const BlockRead& read, std::uint16_t blockAddress,
                                               std::uint8_t n) {
  auto& link = engine_.link();
  const std::int32_t saved = link.ProgressBytes;
  link.LinkStatus = ReplyState::AwaitingBlock;
  engine_.setRequest(*memoryReadRequest(read.address, read.count), true);
  engine_.SendPacket(false);
  if (!engine_.waitForReply(ReplyState::AwaitingBlock) || link.RxBuffer[0] != read.count + 1 ||
      link.RxBuffer[1] != replyCodeFor(command::MemoryRead)) {
    return std::nullopt;
  }
  // A packet of this length answers a read of this address: the panel's bytes, whatever came
  // before or comes after it.
  const ByteView got(link.RxBuffer.data() + 2, read.count);
  engine_.blockKnown(read.address, got);
  // The progress of the block's own bytes, not of the ones read around it.
  link.ProgressBytes = std::max(saved, link.ProgressBytes - (read.count - n));
  const auto from = got.begin() + (blockAddress - read.address);
  return Bytes(from, from + n);
}

BlockTransfers::NamedBlock BlockTransfers::readNamedBlock(std::uint16_t blockAddress,
                                                          std::uint8_t n, std::uint8_t above) {
  NamedBlock out;
  if (const auto whole = namingRead(blockAddress, n, above)) {
    out.tried = true;
    out.data = readNamed(*whole, blockAddress, n);
    out.failedCount = out.data ? 0 : whole->count;
    return out;
  }
  const auto half = static_cast<std::uint8_t>(n / 2);
  const auto second = static_cast<std::uint16_t>(blockAddress + half);
  const std::pair<std::uint16_t, std::uint8_t> parts[] = {
      {blockAddress, half}, {second, static_cast<std::uint8_t>(n - half)}};
  if (half == 0 || !namingRead(parts[0].first, parts[0].second, above) ||
      !namingRead(parts[1].first, parts[1].second, above)) {
    return out;
  }
  out.tried = true;
  Bytes data;
  for (const auto& [at, length] : parts) {
    // Asked again for each half as it comes: the first half's read is one more use of its count.
    const auto read = namingRead(at, length, above);
    if (!read) {
      return out;
    }
    const auto got = readNamed(*read, at, length);
    if (!got) {
      out.failedCount = read->count;
      return out;
    }
    data.insert(data.end(), got->begin(), got->end());
  }
  out.data = std::move(data);
  return out;
}

bool BlockTransfers::inStep() {
  const bool unconfirmed = unconfirmedBlocks_;
  unconfirmedBlocks_ = false;
  if (!unconfirmed) {
    return true;  // every block was confirmed from a quiet line
  }
  if (engine_.strayPackets() != eventsAtStart_) {
    return false;  // a stray, late or second packet: blocks may have been taken one behind
  }
  if (!engine_.session().TcpConnected) {
    // On the modem line a packet that began before its request was through is never taken
    // for its answer, and a ping would cost line time on every transfer. The answer an extra
    // packet displaced from the last block is seen now, not after the block was stored.
    engine_.awaitWhatFollowsTheAnswer();
    return engine_.strayPackets() == eventsAtStart_;
  }
  // One ping proves that no answer to a block read is still queued: if one were, it would come
  // first and the ping's answer would not. On a line that has sent ping answers nobody asked
  // for, one of those could stand in for the ping's: the trouble query proves it then, and
  // when those came unasked as well, the pass is read again.
  const std::optional<Bytes> probe = probeRequest();
  if (!probe) {
    return false;
  }
  const auto events = engine_.lineEvents();
  const bool answered = engine_.Exchange(*probe).has_value();
  engine_.settle();
  return answered && engine_.lineEvents() == events;
}

namespace {
constexpr std::uint8_t kProbeCodes[] = {command::Ping, command::TroubleRequest};
}  // namespace

void BlockTransfers::noteProbeAnswers() {
  for (std::size_t k = 0; k < probeAnswersAtStart_.size(); ++k) {
    probeAnswersAtStart_[k] = engine_.unrelatedPackets(replyCodeFor(kProbeCodes[k]));
  }
}

std::optional<Bytes> BlockTransfers::probeRequest() const {
  for (std::size_t k = 0; k < probeAnswersAtStart_.size(); ++k) {
    if (engine_.unrelatedPackets(replyCodeFor(kProbeCodes[k])) == probeAnswersAtStart_[k]) {
      return kProbeCodes[k] == command::Ping ? pingRequest() : troubleRequest();
    }
  }
  return std::nullopt;
}

bool BlockTransfers::WriteBlock(std::uint16_t address, std::int32_t length,
                                std::optional<std::uint8_t> writeCode) {
  // Each block carries the byte after it, so the range needs one byte more.
  if (!inRange(address, length, 1)) {
    return false;
  }
  while (ReadBusy || WriteBusy) {
    engine_.pump().waitForEvents();
  }
  WriteBusy = true;
  engine_.setStatus(StatusPanel::Activity, activityText_.empty() ? texts::kSending : activityText_);
  failures_ = 0;
  plan_ = PlanBlocks(length, engine_.session().TcpConnected);
  const std::uint8_t code = writeCode.value_or(address == kEventCodeArea ? command::EventCodeWrite
                                                                         : command::MemoryWrite);
  bool ok = writeBlocks(address, code, false);
  if (ok && !inStep()) {
    // An acknowledgement may have been one behind: every block is written again, each from a
    // quiet line (a write of the same bytes again changes nothing).
    if (engine_.trace().eventsEnabled()) {
      engine_.trace().event("escrita repetida com a linha em silêncio");
    }
    ok = writeBlocks(address, code, true);
  }
  if (!ok) {
    failed(texts::kWriteFailed);
  }
  WriteBusy = false;
  return ok;
}

bool BlockTransfers::writeBlocks(std::uint16_t address, std::uint8_t code, bool strict) {
  auto& link = engine_.link();
  auto& counters = engine_.counters();
  eventsAtStart_ = engine_.strayPackets();
  noteProbeAnswers();
  std::int32_t i = 0;
  while (i < plan_.BlockCount && failures_ < kMaxFailures) {
    if (engine_.transferCancelRequested()) {
      failures_ = kMaxFailures;
      break;
    }
    const std::int32_t saved = link.ProgressBytes;
    const auto blockAddress = static_cast<std::uint16_t>(address + i * plan_.BlockSize);
    const auto n = static_cast<std::size_t>(plan_.lengthOf(i));
    if ((strict || engine_.quietLineNeeded()) && !engine_.waitForQuietLine()) {
      failures_ = engine_.linkUp() ? failures_ + 1 : kMaxFailures;
      continue;
    }
    link.LinkStatus = ReplyState::AwaitingReply;
    Bytes data(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
      data[k] = mirror(blockAddress + k);
    }
    const bool echoesAddress = engine_.session().PanelFirmware >= 0x16;
    const std::uint8_t echoHi = echoesAddress ? static_cast<std::uint8_t>(blockAddress >> 8) : 0;
    const std::uint8_t echoLo = echoesAddress ? static_cast<std::uint8_t>(blockAddress) : 0;
    engine_.setRequest(*memoryWriteRequest(code, blockAddress, data));
    // On a quiet line the first answer can only be this request's.
    const bool afterQuiet = counters.IdleTicks >= counters.ReplyTimeoutTicks;
    const auto events = engine_.lineEvents();
    counters.IdleTicks = 0;
    engine_.SendPacket(true);
    const bool replied = engine_.waitForReply(ReplyState::AwaitingReply);
    const bool good = replied && link.RxBuffer[0] == 3 && link.RxBuffer[1] == replyCodeFor(code) &&
                      link.RxBuffer[2] == echoHi && link.RxBuffer[3] == echoLo;
    if (good) {
      engine_.settle();
    }
    const bool clean = engine_.lineEvents() == events;
    if (good && (clean || afterQuiet)) {
      if (!afterQuiet) {
        unconfirmedBlocks_ = true;
      }
      failures_ = 0;
      ++i;
    } else if (!engine_.linkUp()) {
      failures_ = kMaxFailures;
      link.ProgressBytes = saved;
    } else {
      // No answer, a bad one, or one followed by a second on a line that was not quiet before
      // (either may have been stale): the block is written again.
      ++failures_;
      engine_.pump().pause(1000);
      link.ProgressBytes = saved;
    }
    engine_.pump().pause(200);
  }
  return failures_ < kMaxFailures;
}

void BlockTransfers::BeginTransfer() {
  takenReads_.clear();
  readsAgain_.clear();
  engine_.link().ProgressBytes = 0;
  engine_.transferStarted();
  engine_.setCallPanelEnabled(false);
  for (Control c : kTransferControls) {
    engine_.setEnabled(c, false);
  }
  engine_.counters().KeepAliveTicks = 0;
  if (engine_.window().onlinePageActive()) {
    engine_.window().showFirstPage();
  }
  engine_.setVisible(Control::OnlineTab, false);
  engine_.pump().pause(500);
}

void BlockTransfers::EndTransfer() {
  if (failures_ < kMaxFailures) {
    engine_.setStatus(StatusPanel::Activity, texts::kReady);
  }
  engine_.link().ProgressBytes = 0;
  engine_.counters().ProgressTotal = 0;
  engine_.repaintStatusBar();
  engine_.setCallPanelEnabled(true);
  // A session that ended during the transfer keeps its idle state.
  if (engine_.session().Connected) {
    for (Control c : kTransferControls) {
      engine_.setEnabled(c, true);
    }
    engine_.setVisible(Control::OnlineTab, true);
  }
  engine_.repaintStatusBar();
  takenReads_.clear();
  readsAgain_.clear();
  engine_.transferEnded();
}

template <typename Steps>
bool BlockTransfers::run(std::int32_t progressTotal, Steps steps) {
  if (!engine_.session().Connected || busy()) {
    return false;
  }
  BeginTransfer();
  engine_.counters().ProgressTotal = progressTotal;
  const bool ok = steps();
  EndTransfer();
  engine_.closeAfterTransfer();
  return ok;
}

bool BlockTransfers::ConfigDownloadExecute() {
  const bool network = hooks_.modelIndex() == 3;
  const MemoryRange all[] = {{1024, 470}, {0, 699}};
  const auto ranges = std::span(all).subspan(network ? 0 : 1);
  const bool ok = run(network ? 1400 : 805,
                      [&] { return planned_.download(ranges, DownloadKind::Configuration); });
  if (ok) {
    hooks_.ShowEEPROM();
    hooks_.refreshPartitionCopies();
  }
  return ok;
}

bool BlockTransfers::ConfigUploadExecute() {
  if (!engine_.session().Connected || busy()) {
    return false;
  }
  // An image that could not take every editor's value is not sent.
  if (const auto field = hooks_.UpdateEEPROM()) {
    engine_.showNotice(std::string(texts::kUploadRefused) + *field);
    return false;
  }
  const bool network = hooks_.modelIndex() == 3;
  const MemoryRange all[] = {{1024, 470}, {0, 699}};
  const auto ranges = std::span(all).subspan(network ? 0 : 1);
  const bool ok = run(network ? 1480 : 872, [&] { return planned_.upload(ranges, std::nullopt); });
  if (ok) {
    hooks_.refreshPartitionCopies();
  }
  return ok;
}

bool BlockTransfers::EventsDownloadExecute() {
  const bool ok = run(2435, [&] {
    // The ring is read whole every time, never continued after a drop: the panel may log
    // events into blocks already received while the line is down, and no one block read
    // again can vouch for the rest of the ring.
    const MemoryRange ringRange[] = {{6144, 2048}};
    const bool ring = planned_.download(ringRange, std::nullopt);
    // The byte at 1021 is read in any case; the list is shown only when both
    // parts arrived, so a half-read ring never passes for the panel's.
    const MemoryRange indexRange[] = {{1021, 1}};
    const bool index = planned_.download(indexRange, std::nullopt);
    return ring && index;
  });
  if (ok) {
    std::array<std::uint8_t, 2048> ring{};
    for (std::size_t k = 0; k < ring.size(); ++k) {
      ring[k] = mirror(6144 + k);
    }
    hooks_.eventsDownloaded(ring, mirror(1021));
  }
  return ok;
}

bool BlockTransfers::DownCodEveClick() {
  const MemoryRange table[] = {{kEventCodeArea, 187}};
  const bool ok = run(220, [&] { return planned_.download(table, std::nullopt); });
  if (ok) {
    hooks_.eventCodesDownloaded();
  }
  return ok;
}

bool BlockTransfers::UpCodEvClick() {
  const MemoryRange table[] = {{kEventCodeArea, 187}};
  return run(232, [&] { return planned_.upload(table, command::EventCodeWrite); });
}

bool BlockTransfers::BtnDwnloadMsgsClick() {
  const MemoryRange area[] = {{2048, 3088}};
  const bool ok = run(3580, [&] { return planned_.download(area, std::nullopt); });
  if (ok) {
    hooks_.ShowMessages();
  }
  return ok;
}

bool BlockTransfers::ActSendMessagesExecute() {
  if (!engine_.session().Connected || busy()) {
    return false;
  }
  if (const auto field = hooks_.UpdateMessages()) {
    engine_.showNotice(std::string(texts::kUploadRefused) + *field);
    return false;
  }
  const MemoryRange area[] = {{2048, 3087}};
  return run(3830, [&] { return planned_.upload(area, std::nullopt); });
}

bool BlockTransfers::RFDevicesDownload() {
  const MemoryRange devices[] = {{5376, 512}};
  return run(710, [&] { return planned_.download(devices, std::nullopt); });
}

bool BlockTransfers::RFDevicesUpload() {
  return run(710, [&] { return WriteBlock(5376, 512); });
}

bool BlockTransfers::MacAddressRead() {
  if (!engine_.session().Connected || busy()) {
    return false;
  }
  engine_.setEnabled(Control::MacButtons, false);
  engine_.setStatus(StatusPanel::Activity, texts::kWait);
  const MemoryRange mac[] = {{kMacAddress, kMacLength}};
  const bool ok = planned_.download(mac, std::nullopt);
  if (ok) {
    std::string text;
    for (std::size_t k = 0; k < kMacLength; ++k) {
      text += common::hexPair(mirror(kMacAddress + k));
    }
    engine_.setStatus(StatusPanel::Activity, texts::kReady);
    hooks_.showMacAddress(text);
  }
  engine_.setEnabled(Control::MacButtons, true);
  return ok;
}

bool BlockTransfers::MacAddressWrite(const std::string& hexDigits) {
  if (!engine_.session().Connected || busy()) {
    return false;
  }
  std::array<std::uint8_t, kMacLength> mac{};
  bool valid = hexDigits.size() == 2 * kMacLength;
  for (std::size_t k = 0; valid && k < mac.size(); ++k) {
    const auto hi = common::hexDigitValue(hexDigits[2 * k]);
    const auto lo = common::hexDigitValue(hexDigits[2 * k + 1]);
    valid = hi && lo;
    mac[k] = valid ? static_cast<std::uint8_t>(*hi << 4 | *lo) : 0;
  }
  if (!valid) {
    // Nothing half-parsed reaches the image or the panel.
    engine_.setStatus(StatusPanel::Activity, texts::kTryAgain);
    return false;
  }
  engine_.setEnabled(Control::MacButtons, false);
  engine_.setStatus(StatusPanel::Activity, texts::kWait);
  for (std::size_t k = 0; k < mac.size(); ++k) {
    setMirror(kMacAddress + k, mac[k]);
  }
  const bool ok = WriteBlock(kMacAddress, kMacLength);
  if (ok) {
    engine_.setStatus(StatusPanel::Activity, texts::kReady);
  }
  engine_.setEnabled(Control::MacButtons, true);
  return ok;
}

}  // namespace zelvox::link
