#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/panel_session.h"
#include "link/bytes.h"
#include "link/engine/event_pump.h"
#include "link/engine/link_settings.h"
#include "link/engine/link_trace.h"
#include "link/engine/link_window.h"
#include "link/engine/modem_text.h"
#include "link/engine/reply_matcher.h"
#include "link/engine/transfer_hooks.h"
#include "link/engine/transport.h"
#include "link/link_state.h"

namespace zelvox::link {

// Tick counters of the session timer; one tick is one 100 ms timer event.
struct LinkCounters {
  std::int32_t IdleTicks = 0;  // silence since the last byte sent or received
  std::int32_t ReplyTimeoutTicks = 20;
  std::int32_t KeepAliveTicks = 0;
  std::int32_t PollTicks = 0;
  std::int32_t TcpIdleTicks = 0;
  std::uint8_t SessionPhase = 1;
  std::int32_t ProgressTotal = 0;  // with LinkState::ProgressBytes: the status bar's progress
};

// The session's state; its panel part (Connected, PanelModel, PanelFirmware) is the one
// record of the connected panel, which the window and the image rules read.
struct SessionState : common::PanelSession {
  bool Disconnecting = false;
  bool CancelRequested = false;
  bool TcpConnected = false;
  bool IncomingCall = false;
  bool CarrierLost = false;
  bool ModemReady = false;
  std::string PanelPassword = "502413";
  std::uint8_t RelayMedium = 0;
  std::string LocalIP;
  // Counts the sessions opened: what one session learnt of the panel's memory
  // is not taken for the next one's.
  std::uint32_t SessionSerial = 0;
};

// The link to one panel: the modem and the TCP client, the connect command
// with its session, the 100 ms timer and the send-and-wait idiom that every
// requester uses. Runs on one thread; every wait services the event pump, so
// the engine's own handlers (bytes, ticks, the connect command) nest inside
// its waits exactly as they do in the program.
class LinkEngine {
 public:
  struct Dependencies {
    EventPump& pump;
    Transport& serial;
    Transport& tcp;
    LinkWindow& window;
    LinkTrace& trace;
    std::function<LinkSettings()> loadSettings;
    std::function<std::string()> localAddress;  // GetLocalIP: this computer's IPv4, or empty
  };

  explicit LinkEngine(Dependencies deps);
  ~LinkEngine();
  LinkEngine(const LinkEngine&) = delete;
  LinkEngine& operator=(const LinkEngine&) = delete;

  // --- program life ---------------------------------------------------------
  // Loads the settings and, unless the modem is disabled, opens the port and
  // initialises the modem (waits up to two seconds of silence for "OK").
  void InitModem();
  // The settings dialog was confirmed: InitModem now, or when the session in progress ends.
  void settingsChanged();
  // The 100 ms tick.
  void OnlineTimerTimer();
  // The main window's close query: true when the window may close.
  bool FormCloseQuery();
  // The main window goes away: both channels are closed.
  void FormDestroy();
  // The window's close was confirmed while a transfer ran: the transfer stops at its next
  // block, and the session is closed as soon as it has (closeAfterTransfer, from the transfer
  // commands once they have unlocked the window).
  bool transferCancelRequested() const { return transferCancel_; }
  void closeAfterTransfer();
  // A transfer command runs (between locking the window and unlocking it again).
  void transferStarted();
  // The transfer has unlocked the window: a lost link's notice held for it shows now.
  void transferEnded();
  // The session ended because its channel was lost (cleared when a session opens).
  bool linkLostInSession() const { return linkLost_; }
  // The run ends with the session in progress (zelvox-cli): hanging up the modem then only
  // closes its port, without opening it again and re-sending the init string.
  void endRunAfterSession() { reopenModemAfterSession_ = false; }

  // --- the connect command --------------------------------------------------
  // What the command does depends on its caption: connect, cancel or disconnect.
  void CallPanelExecute();
  // Triggering the command from code runs it only while it is enabled.
  void triggerCallPanel();
  const CallPanelState& callPanel() const { return callPanel_; }
  void setCallPanelEnabled(bool enabled);

  // --- send and wait --------------------------------------------------------
  // The request to send next: bytes 0..L (length, code, data), no checksum. A read that names
  // its block (namingRead) takes only a whole answer of its own length: any other packet is
  // not its answer, and the wait for its own goes on.
  void setRequest(ByteView packet, bool namedByLength = false);
  std::uint8_t requestCode() const { return tx_.size() > 1 ? tx_[1] : 0; }
  // Sends the request (checksum and framing added) on the active channel.
  void SendPacket(bool countProgress);
  // Services events while LinkStatus holds `waiting`, IdleTicks is below
  // ReplyTimeoutTicks and the channel is up. True when a good reply came in
  // time (LinkStatus 0 and IdleTicks still below the time-out).
  bool waitForReply(ReplyState waiting);
  // The whole idiom for one request: LinkStatus 6, send, wait; the reply's
  // data bytes (RxBuffer[2] on) when a good reply with the request's code | 0x80
  // arrived in time. The bytes stay valid until the next request.
  std::optional<std::span<const std::uint8_t>> Exchange(ByteView request);
  // Services events until done() holds or the session ends; false on the latter.
  bool waitWhileConnected(const std::function<bool()>& done);
  // The channel of the session can still carry packets.
  bool linkUp() const;

  // --- reply matching ---------------------------------------------------------
  // What each received packet is, decided by the reply matcher (see ReplyMatcher): a packet
  // that is not the answer to the request outstanding is discarded (it changes neither RxBuffer
  // nor LinkStatus) and counted. Discarded packets, bad answers and time-outs are line events:
  // after one, the next request waits for a quiet line (waitForQuietLine) and the next block
  // read must be confirmed by a second read that agrees.
  std::int64_t discardedReplies() const { return matcher_.discardedReplies(); }
  // The last answer repeats an owed one: it is confirmed only by a read of its own.
  bool answerRepeatsOwed() const { return matcher_.answerRepeatsOwed(); }
  // It repeats the bytes the owed read was answered with when read again (not only its length).
  bool answerRepeatsKnownOwed() const { return matcher_.answerRepeatsKnownOwed(); }
  // Answers carry no address, but they carry their length: a packet of a length that in the last
  // minute (the latest this link assumes any answer comes) was asked only of one address answers
  // a read of that address, whatever else the line sent meanwhile, also on a line that never falls
  // silent. So does a count other addresses were asked with, once each of those reads took its
  // own answer, for an answer with other bytes than those. Returns the read from `address` on
  // (at the end of the memory: ending with the block) whose count names the block so, the
  // shortest there is (at most 189 bytes, within the panel's memory); none when every such
  // count was asked of another address in the last minute.
  // `expected` is what the block is thought to hold, from its address on (the mirror): a count
  // that another block was answered with those bytes for is passed over.
  // With `above`, a count above it when there is one (after a naming read that failed).
  std::optional<BlockRead> namingRead(std::uint16_t address, std::uint8_t count, ByteView expected,
                                      std::uint8_t above = 0) {
    return matcher_.namingRead(address, count, expected, above);
  }
  // Bytes from `address` on are known to be the panel's (read by a read that names its block):
  // the late answer of an owed read within them is known by its bytes from now on, not only by
  // its length.
  void blockKnown(std::uint16_t address, ByteView bytes) { matcher_.blockKnown(address, bytes); }
  std::int64_t lineEvents() const { return matcher_.lineEvents(); }
  // A whole packet of a code that answers neither the last request nor one asked in the last
  // minute cannot be taken for an answer (a ping's answer while blocks are read, once the last
  // ping had its own): it is discarded and counted here, and it is not a line event. A flood of
  // them holds up no request, and they do not keep a quiet line from falling silent.
  std::int64_t unrelatedPackets() const { return matcher_.unrelatedPackets(); }
  // Of which with this code.
  std::int64_t unrelatedPackets(std::uint8_t code) const { return matcher_.unrelatedPackets(code); }
  // Packets that were not the answer they looked like: discarded ones and bad answers.
  std::int64_t strayPackets() const { return matcher_.strayPackets(); }
  bool quietLineNeeded() const { return matcher_.quietLineNeeded(); }
  bool confirmationNeeded() const { return matcher_.confirmationNeeded(); }
  // A block read was confirmed on a line that stayed clean meanwhile.
  void confirmationDone() { matcher_.confirmationDone(); }
  // Services events until the line has been silent for the reply time-out and two seconds more
  // (the latest a panel answers), so that no
  // answer to an older request is still to be expected; whatever arrives meanwhile is
  // discarded. Packets that cannot be an answer (unrelatedPackets) do not break the silence.
  // False when the channel went down or the line never fell silent.
  bool waitForQuietLine();
  // The line has been that silent already (waitForQuietLine would return at once).
  bool lineSilent() const;
  // Runs what has arrived already, so that a second answer on its way is seen now and not by
  // the next request.
  void settle() { pump_.serviceEvents(); }
  // A copy of an answer, byte for byte the same and begun right behind it (within the time
  // the answer takes on the line), is discarded without casting doubt on the exchange: it is
  // neither a line event nor a stray packet. A session whose line has sent one settles after
  // every answer until its copy came, the line stayed silent for longer than the copies lag,
  // or (unless `whole`) a serial packet is already coming in (begun before the next request,
  // it cannot be taken for its answer). Every request runs this first; true when the copy of
  // the last answer came. A clean line never waits here.
  bool awaitAnswerCopy(bool whole);
  bool duplicatingLine() const { return matcher_.duplicatingLine(); }
  std::int64_t promptCopies() const { return matcher_.promptCopies(); }
  // On a line that has sent a packet besides the answers asked for (a copy, a stray, a late
  // answer), the end of a pass waits a moment for what follows the last answer: when an extra
  // packet was taken for it, the answer it displaced comes right behind, and is judged then
  // (a stray), not in the next pass after the block was stored. A clean line never waits,
  // unless at the `lastRead` of a transfer (no later read sees the first extra packet of a
  // call) an answer of the last minute had another block's bytes.
  void awaitWhatFollowsTheAnswer(bool lastRead = false);

  // --- state ----------------------------------------------------------------
  LinkState& link() { return link_; }
  const LinkState& link() const { return link_; }
  LinkCounters& counters() { return counters_; }
  const LinkCounters& counters() const { return counters_; }
  SessionState& session() { return session_; }
  const SessionState& session() const { return session_; }
  const LinkSettings& settings() const { return settings_; }
  const ModemText& RxText() const { return rxText_; }
  const std::optional<ConnectRequest>& lastRequest() const { return lastRequest_; }

  ControlState control(Control c) const { return controls_[static_cast<std::size_t>(c)]; }
  void setControl(Control c, ControlState state);
  void setEnabled(Control c, bool enabled);
  void setVisible(Control c, bool visible);
  void setStatus(StatusPanel panel, std::string_view text);
  void repaintStatusBar();
  void showNotice(std::string_view text);

  void setPollCycle(PollCycle* poll) { poll_ = poll; }
  // Keeps, in the settings, the device whose "no modem on that port" notice has been
  // shown, so that it is shown once and not at every start.
  void setNoModemNoticeStore(std::function<void(const std::string& device)> store) {
    noModemNoticeStore_ = std::move(store);
  }
  // The first status reply of a session fixes the panel's model and firmware.
  void SetPanelIdentity(std::uint8_t model, std::uint8_t firmware);

  EventPump& pump() { return pump_; }
  LinkWindow& window() { return window_; }
  LinkTrace& trace() { return trace_; }
  // Ticks handled since the engine was made.
  std::int64_t tickCount() const { return tickCount_; }

  // A reply wait never outlasts its time-out by more than this many ticks, even
  // when bytes keep coming without a valid reply (line noise, a flooding peer).
  static constexpr std::int32_t kMaxReplyExtraTicks = 300;
  // The latest an answer comes after its request, as this link assumes: a minute.
  static constexpr std::int64_t kLatestAnswerTicks = ReplyMatcher::kLatestAnswerTicks;

 private:
  struct SerialEvents final : TransportListener {
    explicit SerialEvents(LinkEngine& e) : engine(e) {}
    void transportConnected() override {}
    void transportReceived(std::span<const std::uint8_t> bytes) override;
    void transportError(const std::string& reason) override;
    LinkEngine& engine;
  };
  struct TcpEvents final : TransportListener {
    explicit TcpEvents(LinkEngine& e) : engine(e) {}
    void transportConnected() override;
    void transportReceived(std::span<const std::uint8_t> bytes) override;
    void transportError(const std::string& reason) override;
    void transportClosed() override;
    LinkEngine& engine;
  };
  // The session's channel is gone (device vanished, I/O error, socket error, hang-up, peer
  // closed): the session ends now and once, without a logout nobody could answer. The state
  // changes at once; the channel is closed and the notice shown from the event loop. With
  // channelGone the port is not opened again.
  void linkLost(const std::string& reason, bool channelGone);

  // Connect command branches.
  void openSession();
  void cancelAttempt();
  void closeSession();
  void setCallPanel(CallPanelCaption caption, int icon);

  // Channels.
  void SerialRxChar(std::span<const std::uint8_t> bytes);
  void socketRead(std::span<const std::uint8_t> bytes);
  void socketError(const std::string& reason);
  void openTcp(const std::string& destination, std::uint16_t port);
  void closeTcp();
  void closeModem();
  bool dial(const std::string& number);
  void writeSerialText(const std::string& text);
  void SelectRelayAccount(const std::string& account);
  void SendRelayFrame(ByteView frameWithoutCheck);
  void SendRelayRequest(std::uint8_t type, std::uint8_t medium, const std::string& account);
  void failAccount(std::string_view text);
  void sendKeepAlive();
  void writePacket(const Bytes& packetWithChecksum);
  void traceEvent(const std::string& text);
  void traceFrame(bool outgoing, ByteView bytes);
  // Traces a packet going out on the modem line or in a data frame, its secrets hidden.
  void tracePacket(const Bytes& packetWithChecksum, bool tcp);
  void tickOffline();
  // Tells the window when the panel part of the session differs from what it was told last.
  void reportSession();
  bool pollDue() const;

  EventPump& pump_;
  Transport& serial_;
  Transport& tcp_;
  LinkWindow& window_;
  LinkTrace& trace_;
  std::function<LinkSettings()> loadSettings_;
  std::function<void(const std::string&)> noModemNoticeStore_;
  std::function<std::string()> localAddress_;
  SerialEvents serialEvents_{*this};
  TcpEvents tcpEvents_{*this};
  PollCycle* poll_ = nullptr;

  LinkState link_;
  Bytes tx_;  // TxPacket: bytes 0..L, and the checksum once sent
  bool SendBusy = false;
  bool replyWaiting_ = false;  // a requester waits for its reply: no keep-alive goes out then
  LinkCounters counters_;
  SessionState session_;
  common::PanelSession reported_;  // the panel session as last told to the window
  LinkSettings settings_;
  ModemText rxText_;
  std::optional<ConnectRequest> lastRequest_;
  bool onTcpRoute_ = false;        // the current or last attempt uses TCP
  bool initModemPending_ = false;  // settings confirmed during a session, not yet loaded
  bool reopenModemAfterSession_ = true;
  bool pollRunning_ = false;
  std::int64_t tickCount_ = 0;

  // Reply matching: what each received packet is; the waits and the receive buffer stay here.
  ReplyMatcher matcher_{tx_, tickCount_, pump_, trace_};
  // A request goes out: a packet coming in began before it.
  void markIncomingStale();
  // A received packet was judged: taken as the answer (RxBuffer is the answer from now on), or
  // discarded (RxBuffer, LinkStatus and the progress are put back as they were before it).
  void packetJudged(ReplyState statusBefore, bool taken, std::int32_t progressBytes);
  std::int32_t frameProgress_ = 0;  // the progress bytes the serial packet's bytes added so far
  std::array<std::uint8_t, 1024> answer_{};  // RxBuffer as the last answer (or the send) left it
  bool linkLost_ = false;
  bool transferCancel_ = false;
  int transfersRunning_ = 0;
  bool lostNoticeHeld_ = false;  // shown once the transfer has unwound

  CallPanelState callPanel_;
  std::array<ControlState, static_cast<std::size_t>(Control::Count)> controls_{};
};

}  // namespace zelvox::link
