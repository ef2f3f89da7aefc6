#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "link/bytes.h"
#include "link/engine/event_pump.h"
#include "link/engine/link_trace.h"

namespace zelvox::link {

// A memory read's address and count.
struct BlockRead {
  std::uint16_t address = 0;
  std::uint8_t count = 0;
  friend bool operator==(const BlockRead&, const BlockRead&) = default;
};

// What each received packet is. Packets carry no address, so each one is tied to a request by
// the link's own means: the first packet that begins after a request went out is its answer. A
// packet that began before (input left from an earlier request), arrives while no request is
// outstanding, or follows the answer, is discarded and counted. Discarded packets, bad answers
// and time-outs are line events: after one, the next request waits for a quiet line and the
// next block read must be confirmed by a second read that agrees.
// A block read that timed out, or whose answer may have been the late copy of another's,
// leaves its answer owed: the panel may still send it, later than any quiet line waits for
// (for a minute, this link assumes). Once the block has been read again its answer is known,
// and a packet that repeats it while another block is asked is a line event, so that block is
// confirmed too rather than stored with the older block's bytes; until then any answer of the
// same length is.
// The link owns the request, the received bytes and the waits; this keeps what the packets
// seen so far say and decides on each new one. It reads the request as the link holds it,
// the link's tick count and its clock.
class ReplyMatcher {
 public:
  ReplyMatcher(const Bytes& request, const std::int64_t& ticks, const EventPump& clock,
               LinkTrace& trace);

  // The latest an answer comes after its request, as this link assumes: a minute.
  static constexpr std::int64_t kLatestAnswerTicks = 600;
  // A panel may answer later than the time-out, but not by more than this.
  static constexpr std::int32_t kLateAnswerTicks = 20;
  // A serial packet counts as begun after the request only when its first byte came this much
  // before the request's computed end on the line or later (clock and UART rounding).
  static constexpr std::int64_t kLineMarginMs = 50;
  // The time a packet of `size` bytes (checksum included) takes on a 300-baud line, STX and
  // ETX included: ten bits a byte.
  static std::int64_t lineTimeMs(std::size_t size);

  // --- the request ----------------------------------------------------------
  // The request to send next was chosen; a read that names its block takes only a whole
  // answer of its own length (namingRead).
  void requestChosen(ByteView packet, bool namedByLength);
  // A request is about to go out: a packet coming in now (serial, or a TCP frame being
  // reassembled) began before it and cannot be its answer.
  void incomingBeganBefore(bool serialPacket, bool tcpFrame);
  // The answer to the request going out is judged afresh (answerRepeatsOwed).
  void exchangeStarted();
  // The request went out: its answer is outstanding from now on.
  void requestSent();
  // The request has been on the line until now.
  void requestOnLineUntil(std::int64_t ms) { txEndMs_ = ms; }
  // Whatever arrives from now on answers nothing asked (no request outstanding).
  void answerNotAwaited() { outstanding_ = false; }
  // No good answer came in time: a line event; with `stillOwed` (the link is up) the panel's
  // answer to the read may still be on its way.
  void answerMissing(bool stillOwed);

  // --- what arrives ---------------------------------------------------------
  // Bytes came in (any).
  void bytesReceived() { lastRxMs_ = clock_.nowMs(); }
  // Bytes came in outside a packet (modem text, noise, a control frame): the line spoke.
  void bytesOutsidePackets();
  // A byte was sent or heard that breaks the silence a quiet line waits for.
  void silenceBroken() { answerSilenceTicks_ = 0; }
  // A 100 ms tick passed.
  void tickPassed();
  // A serial packet's first byte came.
  void serialPacketBegun();
  // A whole packet was received: its bytes from the length byte on and whether they are whole
  // with a good checksum; `replyGood` is what the receiver made of it as the answer to the
  // request (LinkStatus good), `rxBuffer` the receive buffer it fills. True when it is taken as
  // the answer; false when it is discarded (the receive buffer, the reply state and the
  // progress are then to be as they were before it).
  bool serialPacket(ByteView bytes, bool wellFormed, bool replyGood, ByteView rxBuffer,
                    std::int32_t replyTimeoutTicks);
  bool tcpPacket(ByteView bytes, bool wellFormed, bool replyGood, ByteView rxBuffer,
                 std::int32_t replyTimeoutTicks);

  // --- calls, sessions and quiet lines --------------------------------------
  // A call starts: whether the line repeats answers is learnt anew.
  void callStarted();
  // A session opened (logged in): no line event and no owed answer carries over.
  void sessionStarted();
  // The line fell quiet: no answer to an older request is to be expected any more.
  void lineFellQuiet();
  bool quietLineNeeded() const { return quietNeeded_; }
  bool confirmationNeeded() const { return confirmNeeded_; }
  void confirmationDone() { confirmNeeded_ = false; }
  // The line has sent nothing that may be an answer for the reply time-out and kLateAnswerTicks
  // more; a packet still coming in (`packetIncoming`) breaks that unless its bytes stopped as
  // long ago (`idleTicks`).
  bool lineSilent(std::int32_t replyTimeoutTicks, bool packetIncoming,
                  std::int32_t idleTicks) const;

  // --- copies of answers ----------------------------------------------------
  // The line repeats answers and a copy of the last answer may follow it.
  bool copyMayFollow() const { return duplicatingLine_ && !lastAnswer_.empty(); }
  // The silence after the last answer that shows no copy of it is on its way.
  std::int64_t copySettleMs() const;
  // The time the last answer's copy takes on the line, and a margin.
  std::int64_t copyLineTimeMs() const;
  bool copyOfAnswerCame() const { return copiesOfAnswer_ > 0; }
  // When the last answer, or any later byte of a packet that may be one, came.
  std::int64_t answerActivityMs() const { return std::max(answerEndMs_, answerRxMs_); }
  // When the last answer, or any later byte at all, came.
  std::int64_t lastActivityMs() const { return std::max(answerEndMs_, lastRxMs_); }
  // After the last answer of a pass, whether what follows it is worth a wait (see
  // LinkEngine::awaitWhatFollowsTheAnswer).
  bool whatFollowsMayMatter(bool lastRead) const;

  // --- naming reads ---------------------------------------------------------
  // See LinkEngine::namingRead and LinkEngine::blockKnown.
  std::optional<BlockRead> namingRead(std::uint16_t address, std::uint8_t count, ByteView expected,
                                      std::uint8_t above);
  void blockKnown(std::uint16_t address, ByteView bytes);

  // --- what the packets said ------------------------------------------------
  std::int64_t discardedReplies() const { return discardedReplies_; }
  std::int64_t lineEvents() const { return lineEvents_; }
  std::int64_t strayPackets() const { return strayPackets_; }
  std::int64_t unrelatedPackets() const;
  std::int64_t unrelatedPackets(std::uint8_t code) const { return unrelatedByCode_[code]; }
  std::int64_t promptCopies() const { return promptCopies_; }
  bool duplicatingLine() const { return duplicatingLine_; }
  bool answerRepeatsOwed() const { return answerRepeatsOwed_; }
  bool answerRepeatsKnownOwed() const { return answerRepeatsKnownOwed_; }
  // The naming read outstanding was answered with the bytes another address's read of that
  // count took: refused (it may be a copy of that answer), and most likely its own answer, which
  // then has come already. Its wait ends (a failed read): the block is asked again with a
  // count above it. Should it have been a copy, the read's own answer is owed as after a
  // time-out.
  bool answerRefused() const { return answerRefused_; }

 private:
  // A received packet as it is judged: its bytes from the length byte on, whether it is whole
  // with a good checksum, and when its first byte came.
  struct ReceivedPacket {
    ByteView bytes;
    bool wellFormed = false;
    std::int64_t startMs = 0;
  };
  bool judge(bool stale, const ReceivedPacket& packet, bool replyGood, ByteView rxBuffer,
             std::int32_t replyTimeoutTicks);
  // The bookkeeping of a packet taken as the answer.
  void answerTaken(const ReceivedPacket& packet, bool replyGood, ByteView rxBuffer,
                   std::int32_t replyTimeoutTicks);
  bool isPromptCopy(const ReceivedPacket& packet) const;
  bool lagsAnUncopiedAnswer(ByteView packet, std::int32_t replyTimeoutTicks);
  // A whole packet whose code answers neither the last request nor one asked lately.
  bool answersNothingAsked(const ReceivedPacket& packet);
  void noteLineEvent();
  void traceEvent(const std::string& text);

  const Bytes& tx_;  // the link's request: bytes 0..L, and the checksum once sent
  const std::int64_t& tickCount_;
  const EventPump& clock_;
  LinkTrace& trace_;

  // The length byte the answer must have (a read whose count names its block).
  std::optional<std::uint8_t> answerLength_;
  bool outstanding_ = false;       // a request went out and its answer has not come
  std::int64_t txEndMs_ = 0;       // when the last request was through on the line (pump time)
  std::int64_t frameStartMs_ = 0;  // when the serial packet being received began
  bool frameStale_ = false;        // that packet began before the last request was sent
  bool tcpFrameStale_ = false;     // the TCP frame being reassembled began before it

  struct OwedAnswer {
    Bytes request;  // as sent, checksum included
    Bytes answer;   // length byte to the end of the data, once the block was read again
    std::int64_t sinceTick = 0;
    // The block was written since it was asked: its late answer carries the bytes it held
    // then, which no later read tells.
    bool writtenSince = false;
  };
  // A read that got no answer of its own (timed out, or a doubted one): its answer is owed
  // from now on (for a minute).
  void noteOwedAnswer();
  // The packet in the receive buffer answers the request outstanding: whether it repeats the
  // known answer of another read that is owed. An answer to an owed read itself becomes its
  // known one.
  bool repeatsOwedAnswer(ByteView rxBuffer);
  std::vector<OwedAnswer> owed_;              // the latest block reads that timed out, oldest first
  std::optional<std::uint8_t> sentCode_;      // the code of the last request sent
  std::array<std::int64_t, 256> sentTick_{};  // when a request of each code last went out
  // Per memory-read count, the addresses asked with it in the last minute (namingRead): when,
  // how many of the reads sent have not taken an answer as a naming read (each may still be
  // answered, with any bytes of that length), and the answers its naming reads took (a copy of
  // one has those bytes, so other bytes of that length cannot be one).
  struct CountUse {
    std::uint16_t address = 0;
    std::int64_t tick = 0;
    int owed = 0;
    std::vector<Bytes> answers;  // length byte to the end of the data
  };
  std::array<std::vector<CountUse>, 256> countUses_;
  // The uses of a count in the last minute.
  std::vector<CountUse>& countUses(std::size_t count);
  // A packet of a naming read's length that another address's read of that count was answered
  // with: it may be a copy of that answer.
  bool answeredElsewhere(ByteView packet);
  bool pingAnswered_ = false;  // the last ping sent has had its answer
  std::array<std::int64_t, 256> unrelatedByCode_{};
  // Ticks since the last byte sent, or received other than in a packet that cannot be an
  // answer: the silence a quiet line waits for.
  std::int32_t answerSilenceTicks_ = 0;
  bool answerRepeatsOwed_ = false;
  bool answerRepeatsKnownOwed_ = false;
  bool answerRefused_ = false;
  std::int64_t discardedReplies_ = 0;
  std::int64_t lineEvents_ = 0;
  std::int64_t strayPackets_ = 0;
  // The copy a line that repeats answers sends right behind one.
  Bytes lastAnswer_;              // the last good answer taken, length byte to checksum
  std::int64_t answerEndMs_ = 0;  // when it was received whole
  std::int64_t lastRxMs_ = 0;     // when the last bytes came in
  std::int64_t answerRxMs_ = 0;   // ... other than in a packet nothing asked
  int copiesOfAnswer_ = 0;        // copies of it discarded
  std::int64_t copyGapMs_ = 0;    // the largest lag of a copy behind its answer this session
  std::int64_t promptCopies_ = 0;
  bool duplicatingLine_ = false;  // this session's line has sent a copy of an answer
  // On such a line, recent answers whose copy has not come (since the last quiet line): an
  // answer with the same bytes may be that copy, late, and is not taken on trust.
  struct UncopiedAnswer {
    Bytes bytes;
    std::int64_t endMs = 0;
  };
  std::deque<UncopiedAnswer> uncopied_;
  // On a line that has sent a packet besides the answers (a copy, a discarded packet), a block
  // answer with the bytes another address was answered with lately may be a copy of that
  // answer in the place of its own, which is then still to come: it is doubted. A clean line
  // never doubts one (blocks of equal bytes are common). Records the answer taken.
  bool repeatsAnotherBlocksAnswer(ByteView packet);
  struct TakenAnswer {
    std::uint16_t address = 0;
    Bytes bytes;  // length byte to the end of the data
    std::int64_t tick = 0;
  };
  std::deque<TakenAnswer> takenAnswers_;  // the last minute's block answers, oldest first
  // When a block answer last had the bytes of another block's answer of the last minute.
  static constexpr std::int64_t kNeverTick = -(std::int64_t{1} << 40);
  std::int64_t repeatedAnswerTick_ = kNeverTick;
  bool extraPacketSeen_ = false;  // this call's line has sent a packet besides the answers
  bool quietNeeded_ = false;
  bool confirmNeeded_ = false;
};

}  // namespace zelvox::link
