#include "link/engine/reply_matcher.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "link/panel_commands.h"

namespace zelvox::link {

namespace {

// The answers of block reads that timed out are watched for this long (a minute), at most
// this many at a time.
constexpr std::int64_t kOwedTicks = ReplyMatcher::kLatestAnswerTicks;
constexpr std::size_t kMaxOwedAnswers = 8;
// On a line that repeats answers, the silence after an answer that shows no copy of it is on
// its way: the copies' largest lag seen so far, twice, and this.
constexpr std::int64_t kSettleMarginMs = 100;
// Answers whose copy never came, kept to tell a late copy from an answer: far more than a
// line carries in the time a copy may lag.
constexpr std::size_t kUncopiedKept = 1024;
// Block answers kept for a minute to tell a copy of one (more reads than a minute holds).
constexpr std::size_t kTakenAnswersKept = 4096;

std::string hex(ByteView bytes) {
  std::string s;
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  if (!s.empty()) {
    s.pop_back();
  }
  return s;
}

}  // namespace

std::int64_t ReplyMatcher::lineTimeMs(std::size_t size) {
  return static_cast<std::int64_t>(size + 2) * 10 * 1000 / 300;
}

ReplyMatcher::ReplyMatcher(const Bytes& request, const std::int64_t& ticks, const EventPump& clock,
                           LinkTrace& trace)
    : tx_(request), tickCount_(ticks), clock_(clock), trace_(trace) {
  sentTick_.fill(std::numeric_limits<std::int64_t>::min() / 2);  // nothing sent yet
}

void ReplyMatcher::traceEvent(const std::string& text) {
  if (trace_.eventsEnabled()) {
    trace_.event(text);
  }
}

// ---------------------------------------------------------------------------
// The request

void ReplyMatcher::requestChosen(ByteView packet, bool namedByLength) {
  answerLength_.reset();
  if (namedByLength && packet.size() > 4 && packet[1] == command::MemoryRead) {
    answerLength_ = static_cast<std::uint8_t>(packet[4] + 1);
  }
}

void ReplyMatcher::incomingBeganBefore(bool serialPacket, bool tcpFrame) {
  frameStale_ = serialPacket;
  tcpFrameStale_ = tcpFrame;
}

void ReplyMatcher::exchangeStarted() {
  answerRepeatsOwed_ = false;
  answerRepeatsKnownOwed_ = false;
  answerRefused_ = false;
}

void ReplyMatcher::answerMissing(bool stillOwed) {
  if (stillOwed) {
    noteOwedAnswer();  // no good answer came: the panel's may still be on its way
  }
  noteLineEvent();
  traceEvent("sem resposta válida ao comando " + hex(ByteView(tx_).subspan(1, 1)));
}

// ---------------------------------------------------------------------------
// What arrives

void ReplyMatcher::bytesOutsidePackets() {
  answerSilenceTicks_ = 0;
  answerRxMs_ = clock_.nowMs();
}

void ReplyMatcher::tickPassed() {
  if (answerSilenceTicks_ < std::numeric_limits<std::int32_t>::max()) {
    ++answerSilenceTicks_;
  }
}

void ReplyMatcher::serialPacketBegun() {
  frameStartMs_ = clock_.nowMs();
  frameStale_ = false;
}

// ---------------------------------------------------------------------------
// Calls, sessions and quiet lines

void ReplyMatcher::callStarted() {
  duplicatingLine_ = false;
  copyGapMs_ = 0;
  lastAnswer_.clear();
  uncopied_.clear();
  extraPacketSeen_ = false;
  takenAnswers_.clear();
  repeatedAnswerTick_ = kNeverTick;
}

void ReplyMatcher::sessionStarted() {
  quietNeeded_ = false;
  confirmNeeded_ = false;
  owed_.clear();
}

void ReplyMatcher::lineFellQuiet() {
  quietNeeded_ = false;
  uncopied_.clear();
}

bool ReplyMatcher::lineSilent(std::int32_t replyTimeoutTicks, bool packetIncoming,
                              std::int32_t idleTicks) const {
  const std::int32_t quietTicks = replyTimeoutTicks + kLateAnswerTicks;
  return answerSilenceTicks_ >= quietTicks && (!packetIncoming || idleTicks >= quietTicks);
}

// ---------------------------------------------------------------------------
// Copies of answers

std::int64_t ReplyMatcher::copySettleMs() const {
  // The copies seen so far came this long after their answers at most; twice that, and a
  // margin, covers the next one. Never longer than the answer's own time on the line.
  return std::min(lineTimeMs(lastAnswer_.size()) + kLineMarginMs, 2 * copyGapMs_ + kSettleMarginMs);
}

std::int64_t ReplyMatcher::copyLineTimeMs() const {
  return lineTimeMs(lastAnswer_.size()) + kLineMarginMs;
}

bool ReplyMatcher::whatFollowsMayMatter(bool lastRead) const {
  // (Not the stray count: the login's answer, a letter, counts as one on every call.) On a
  // clean line only a copy of an earlier answer can have been taken for another: at the last
  // read of a transfer, an answer of the last minute with another block's bytes may have been.
  const bool copyTakenMaybe = lastRead && tickCount_ - repeatedAnswerTick_ <= kOwedTicks;
  return copyTakenMaybe || duplicatingLine_ || discardedReplies_ != 0 || lineEvents_ != 0;
}

std::int64_t ReplyMatcher::unrelatedPackets() const {
  std::int64_t n = 0;
  for (std::int64_t c : unrelatedByCode_) {
    n += c;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Judging packets

void ReplyMatcher::noteLineEvent() {
  ++lineEvents_;
  quietNeeded_ = true;
  confirmNeeded_ = true;
}

void ReplyMatcher::noteOwedAnswer() {
  if (tx_.size() < 2 || tx_[1] != command::MemoryRead) {
    return;
  }
  // The same read owed again: an answer to the earlier one may still come, with the bytes the
  // block held before a write since.
  bool writtenSince = false;
  std::erase_if(owed_, [&](const OwedAnswer& o) {
    writtenSince = writtenSince || (o.request == tx_ && o.writtenSince);
    return o.request == tx_;
  });
  if (owed_.size() == kMaxOwedAnswers) {
    owed_.erase(owed_.begin());
  }
  owed_.push_back({tx_, {}, tickCount_, writtenSince});
}

bool ReplyMatcher::repeatsOwedAnswer(ByteView rxBuffer) {
  std::erase_if(owed_,
                [this](const OwedAnswer& o) { return tickCount_ - o.sinceTick > kOwedTicks; });
  const auto begin = rxBuffer.begin();
  const Bytes packet(begin, begin + rxBuffer[0] + 1);
  bool repeats = false;
  for (OwedAnswer& o : owed_) {
    if (o.request == tx_) {
      if (!o.writtenSince) {
        o.answer = packet;  // the block read again (last: confirmed): its late answer is known
      }
    } else if (o.answer.empty() ? o.request[4] + 1u == packet[0] : o.answer == packet) {
      // A block not read again since (its transfer failed) may answer late with any bytes of
      // its length. Kept either way: the same bytes may still come as the late answer, when
      // they could not be told from this block's own.
      repeats = true;
      answerRepeatsKnownOwed_ = answerRepeatsKnownOwed_ || !o.answer.empty();
    }
  }
  return repeats;
}

bool ReplyMatcher::serialPacket(ByteView bytes, bool wellFormed, bool replyGood, ByteView rxBuffer,
                                std::int32_t replyTimeoutTicks) {
  // A packet that began while the request was still going out cannot answer it: the panel
  // answers only what it has received whole.
  return judge(frameStale_ || frameStartMs_ + kLineMarginMs < txEndMs_,
               {bytes, wellFormed, frameStartMs_}, replyGood, rxBuffer, replyTimeoutTicks);
}

bool ReplyMatcher::tcpPacket(ByteView bytes, bool wellFormed, bool replyGood, ByteView rxBuffer,
                             std::int32_t replyTimeoutTicks) {
  const bool stale = tcpFrameStale_;
  tcpFrameStale_ = false;
  return judge(stale, {bytes, wellFormed, clock_.nowMs()}, replyGood, rxBuffer, replyTimeoutTicks);
}

bool ReplyMatcher::judge(bool stale, const ReceivedPacket& packet, bool replyGood,
                         ByteView rxBuffer, std::int32_t replyTimeoutTicks) {
  // The copy of the last answer right behind it is a copy whatever its code (a ping's answer
  // once the ping had its own): counted as one, so that the line's copies are known.
  const bool named = outstanding_ && !stale && answerLength_ && packet.wellFormed &&
                     packet.bytes.size() > *answerLength_ && packet.bytes[0] == *answerLength_ &&
                     packet.bytes[1] == replyCodeFor(command::MemoryRead);
  const bool refused = named && answeredElsewhere(packet.bytes);
  const bool taken = outstanding_ && !stale && (!answerLength_ || (named && !refused));
  // Most likely this read's own answer, come already (see answerRefused).
  answerRefused_ = answerRefused_ || refused;
  if (answersNothingAsked(packet) && (taken || !isPromptCopy(packet))) {
    // Nothing asked can take it: whether the answer to the request outstanding is still to
    // come, or came already, says nothing about the exchange.
    ++discardedReplies_;
    ++unrelatedByCode_[packet.bytes[1]];
    extraPacketSeen_ = true;
    traceEvent("pacote não pedido descartado: código " + hex(packet.bytes.subspan(1, 1)) + " (" +
               std::to_string(discardedReplies_) + ")");
    return false;
  }
  answerSilenceTicks_ = 0;
  answerRxMs_ = clock_.nowMs();
  if (taken) {
    answerTaken(packet, replyGood, rxBuffer, replyTimeoutTicks);
    return true;
  }
  ++discardedReplies_;
  extraPacketSeen_ = true;
  if (isPromptCopy(packet)) {
    // The same answer once more, right behind it: it says nothing about the exchange.
    ++promptCopies_;
    ++copiesOfAnswer_;
    copyGapMs_ = std::max(copyGapMs_, packet.startMs - answerEndMs_);
    if (!duplicatingLine_) {
      duplicatingLine_ = true;
      traceEvent("a linha repete as respostas: cada pedido espera a cópia da resposta anterior");
    }
    traceEvent("cópia da resposta descartada (" + std::to_string(promptCopies_) + ")");
  } else {
    ++strayPackets_;
    noteLineEvent();
    traceEvent(std::string("pacote descartado: ") +
               (stale ? "começou antes do pedido" : "nenhum pedido à espera de resposta") + " (" +
               std::to_string(discardedReplies_) + ")");
  }
  return false;
}

void ReplyMatcher::answerTaken(const ReceivedPacket& packet, bool replyGood, ByteView rxBuffer,
                               std::int32_t replyTimeoutTicks) {
  outstanding_ = false;
  if (duplicatingLine_ && copiesOfAnswer_ == 0 && !lastAnswer_.empty()) {
    // Its copy may still come, and would look like the answer to a later request.
    // Kept until the latest time a copy can come (lagsAnUncopiedAnswer) or a quiet line;
    // more than the bound within that time calls for a quiet line, never for forgetting one.
    if (uncopied_.size() >= kUncopiedKept) {
      noteLineEvent();
    }
    uncopied_.push_back({lastAnswer_, answerEndMs_});
  }
  copiesOfAnswer_ = 0;
  answerEndMs_ = clock_.nowMs();
  // A whole packet can be sent again, also one whose code is not the request's (the login
  // answers with a letter).
  if (packet.wellFormed) {
    lastAnswer_.assign(packet.bytes.begin(), packet.bytes.end());
  } else {
    lastAnswer_.clear();
  }
  if (!replyGood) {
    // The login is answered with a letter in the code's place: that is its answer.
    const bool loginAnswer = sentCode_ == command::Login && packet.wellFormed &&
                             packet.bytes.size() > 1 && isLoginLetter(packet.bytes[1]);
    if (!loginAnswer) {
      ++strayPackets_;
    }
    return;
  }
  if (sentCode_ == command::MemoryRead && tx_.size() > 4 && packet.bytes[0] != tx_[4] + 1) {
    // A read is answered with as many bytes as it asked for: this answers another read (one
    // behind on a line whose answers are shifted), and this read's own answer is still to
    // come. Taken (the read fails on its length), but a stray like any packet that was not
    // the answer it looked like.
    ++strayPackets_;
    extraPacketSeen_ = true;
    noteOwedAnswer();
    noteLineEvent();
    traceEvent("resposta de outro tamanho: é a de outra leitura");
    return;
  }
  if (sentCode_ == command::Ping) {
    pingAnswered_ = true;
  }
  if (answerLength_) {
    // A naming read's own answer: copies of it are known by these bytes from now on.
    const auto address = requestAddress(tx_);
    for (CountUse& u : countUses(tx_[4])) {
      if (u.address == address) {
        // The same bytes as an earlier answer of this read may be that one's copy, and its own
        // still to come (with other bytes, if the block changed meanwhile): still owed.
        Bytes bytes(packet.bytes.begin(), packet.bytes.begin() + packet.bytes[0] + 1);
        if (std::find(u.answers.begin(), u.answers.end(), bytes) == u.answers.end()) {
          u.owed = std::max(0, u.owed - 1);
          u.answers.push_back(std::move(bytes));
        }
      }
    }
  }
  if (!owed_.empty() && repeatsOwedAnswer(rxBuffer)) {
    // Taken, but only as a candidate: the read it answers must be confirmed, and its own
    // answer may be the one still to come.
    answerRepeatsOwed_ = true;
    noteOwedAnswer();
    noteLineEvent();
    traceEvent("resposta igual à de um pedido anterior sem resposta: bloco a confirmar");
  }
  // Every block answer is kept for this, a naming read's too (it may come again as a copy in
  // the place of a read that does not name its block); only the latter is doubted.
  if (sentCode_ == command::MemoryRead && repeatsAnotherBlocksAnswer(packet.bytes) &&
      !answerLength_) {
    ++strayPackets_;
    noteOwedAnswer();
    noteLineEvent();
    traceEvent("resposta igual à de outro bloco numa linha com pacotes a mais: bloco a confirmar");
  }
  if (lagsAnUncopiedAnswer(packet.bytes, replyTimeoutTicks)) {
    // The same bytes as an earlier answer whose copy never came: it may be that copy, late,
    // and then this request's own answer may still come, as after a time-out.
    ++strayPackets_;
    noteOwedAnswer();
    noteLineEvent();
    traceEvent("resposta igual a uma anterior sem cópia: pode ser a cópia atrasada");
  }
}

namespace {

// Whether a packet of reply code `code` can answer a request of code `request`.
bool canAnswer(std::uint8_t code, std::uint8_t request) {
  return code == replyCodeFor(request) || (request == command::Login && isLoginLetter(code));
}

}  // namespace

void ReplyMatcher::requestSent() {
  sentCode_ = tx_[1];
  sentTick_[tx_[1]] = tickCount_;
  if (tx_[1] == command::MemoryRead && tx_.size() > 4) {
    auto& uses = countUses(tx_[4]);
    const auto address = requestAddress(tx_);
    auto use = std::find_if(uses.begin(), uses.end(),
                            [&](const CountUse& u) { return u.address == address; });
    if (use == uses.end()) {
      use = uses.insert(uses.end(), CountUse{address, 0, 0, {}});
    }
    use->tick = tickCount_;
    ++use->owed;
  }
  if (tx_.size() > 4 && (tx_[1] == command::MemoryWrite || tx_[1] == command::EventCodeWrite)) {
    // An owed read of the bytes written may still be answered with the bytes they replace.
    const unsigned from = requestAddress(tx_);
    const unsigned to = from + tx_[4];
    for (OwedAnswer& o : owed_) {
      const unsigned at = requestAddress(o.request);
      if (at < to && from < at + o.request[4]) {
        o.writtenSince = true;
        o.answer.clear();
      }
    }
    // So may the copies of a naming read's answers: a count asked of them names no block now.
    for (std::size_t n = 1; n < countUses_.size(); ++n) {
      for (CountUse& u : countUses(n)) {
        if (u.address < to && from < u.address + n) {
          ++u.owed;
        }
      }
    }
  }
  if (tx_[1] == command::Ping) {
    pingAnswered_ = false;
  }
  outstanding_ = true;
  txEndMs_ = clock_.nowMs();
}

std::vector<ReplyMatcher::CountUse>& ReplyMatcher::countUses(std::size_t count) {
  auto& uses = countUses_[count];
  std::erase_if(uses, [this](const CountUse& u) { return tickCount_ - u.tick > kOwedTicks; });
  return uses;
}

std::optional<BlockRead> ReplyMatcher::namingRead(std::uint16_t address, std::uint8_t count,
                                                  ByteView expected, std::uint8_t above) {
  if (count == 0 || address + std::size_t{count} > kPanelMemoryBytes) {
    return std::nullopt;
  }
  const std::size_t first = above >= count && above < kMaxBlockBytes ? above + 1u : count;
  for (std::size_t n = first;; n = n == kMaxBlockBytes ? count : n + 1) {
    // From the block's address on; at the end of the memory, ending with the block.
    const bool fits = address + n <= kPanelMemoryBytes;
    const auto from = static_cast<std::uint16_t>(fits ? address : address + count - n);
    Bytes likely;
    if (fits && expected.size() >= n) {
      likely = {static_cast<std::uint8_t>(n + 1), replyCodeFor(command::MemoryRead)};
      likely.insert(likely.end(), expected.begin(),
                    expected.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const auto& uses = countUses(n);
    const bool names = std::all_of(uses.begin(), uses.end(), [&](const CountUse& u) {
      return u.address == from || (u.owed == 0 && std::find(u.answers.begin(), u.answers.end(),
                                                            likely) == u.answers.end());
    });
    if (names) {
      return BlockRead{from, static_cast<std::uint8_t>(n)};
    }
    if (n + 1 == first || (first == count && n == kMaxBlockBytes)) {
      return std::nullopt;  // every count tried
    }
  }
}

bool ReplyMatcher::answeredElsewhere(ByteView packet) {
  const auto address = requestAddress(tx_);
  const Bytes bytes(packet.begin(), packet.begin() + packet[0] + 1);
  for (const CountUse& u : countUses(tx_[4])) {
    if (u.address != address &&
        std::find(u.answers.begin(), u.answers.end(), bytes) != u.answers.end()) {
      return true;
    }
  }
  return false;
}

void ReplyMatcher::blockKnown(std::uint16_t address, ByteView bytes) {
  for (OwedAnswer& o : owed_) {
    const std::size_t from = requestAddress(o.request);
    const std::size_t n = o.request[4];
    if (!o.writtenSince && from >= address && from + n <= address + bytes.size()) {
      o.answer = {static_cast<std::uint8_t>(n + 1), replyCodeFor(command::MemoryRead)};
      const auto data = bytes.subspan(from - address, n);
      o.answer.insert(o.answer.end(), data.begin(), data.end());
    }
  }
}

bool ReplyMatcher::answersNothingAsked(const ReceivedPacket& packet) {
  // A damaged packet may be anything; so may one on a line where no request went out yet.
  if (!packet.wellFormed || packet.bytes.size() < 2 || !sentCode_) {
    return false;
  }
  // A request of its code asked in the last minute may still be answered, late or a second
  // time (the longest this link assumes, as for a block read that timed out). Not a ping
  // answered already: a ping's answer carries nothing, and can only be taken for another
  // ping's (which the transfers do not trust on a line that sends them unasked).
  const std::uint8_t code = packet.bytes[1];
  for (std::size_t r = 0; r < sentTick_.size(); ++r) {
    const auto request = static_cast<std::uint8_t>(r);
    if (canAnswer(code, request) && tickCount_ - sentTick_[r] <= kOwedTicks &&
        !(request == command::Ping && pingAnswered_)) {
      return false;
    }
  }
  return true;
}

bool ReplyMatcher::isPromptCopy(const ReceivedPacket& packet) const {
  // One copy per answer, whole and byte for byte the answer, begun within the time the answer
  // itself takes on a 300-baud line (the slowest line a panel answers over) after its end.
  return copiesOfAnswer_ == 0 && !lastAnswer_.empty() && packet.wellFormed &&
         std::equal(packet.bytes.begin(), packet.bytes.end(), lastAnswer_.begin(),
                    lastAnswer_.end()) &&
         packet.startMs >= answerEndMs_ - kLineMarginMs &&
         packet.startMs - answerEndMs_ <= lineTimeMs(lastAnswer_.size()) + kLineMarginMs;
}

bool ReplyMatcher::repeatsAnotherBlocksAnswer(ByteView packet) {
  const auto address = requestAddress(tx_);
  while (!takenAnswers_.empty() && tickCount_ - takenAnswers_.front().tick > kOwedTicks) {
    takenAnswers_.pop_front();
  }
  const bool equal =
      std::any_of(takenAnswers_.begin(), takenAnswers_.end(), [&](const TakenAnswer& a) {
        return a.address != address &&
               std::equal(packet.begin(), packet.end(), a.bytes.begin(), a.bytes.end());
      });
  if (equal) {
    repeatedAnswerTick_ = tickCount_;
  }
  const bool repeats = equal && (extraPacketSeen_ || duplicatingLine_);
  if (takenAnswers_.size() == kTakenAnswersKept) {
    takenAnswers_.pop_front();
  }
  takenAnswers_.push_back({address, Bytes(packet.begin(), packet.end()), tickCount_});
  return repeats;
}

bool ReplyMatcher::lagsAnUncopiedAnswer(ByteView packet, std::int32_t replyTimeoutTicks) {
  // A copy later than the latest answer a panel gives is no longer expected.
  const std::int64_t expectedMs =
      static_cast<std::int64_t>(replyTimeoutTicks + kLateAnswerTicks) * 100;
  while (!uncopied_.empty() && clock_.nowMs() - uncopied_.front().endMs > expectedMs) {
    uncopied_.pop_front();
  }
  return std::any_of(uncopied_.begin(), uncopied_.end(), [&](const UncopiedAnswer& a) {
    return std::equal(packet.begin(), packet.end(), a.bytes.begin(), a.bytes.end());
  });
}

}  // namespace zelvox::link
