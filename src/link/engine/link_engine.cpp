#include "link/engine/link_engine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/digit_pairs.h"
#include "common/panel_firmware.h"
#include "link/checksum.h"
#include "link/engine/link_texts.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"
#include "link/relay_reader.h"
#include "link/serial_framing.h"
#include "link/serial_receiver.h"

namespace zelvox::link {

namespace {

constexpr int kIconIdle = 6;
constexpr int kIconBusy = 10;
constexpr std::int32_t kModemOkTicks = 20;
constexpr std::int32_t kDialTicks = 1800;
constexpr std::int32_t kSilenceTicks = 300;
constexpr std::int32_t kKeepAliveModem = 100;
constexpr std::int32_t kKeepAliveTcp = 200;
constexpr std::uint8_t kPhaseTarget = 12;
constexpr std::int64_t kTxWatchStepMs = 20;

// The login's digit pairs: "502413" -> 0x5A 0x24 0x13 (a 0 digit is sent as 0xA).
std::optional<std::array<std::uint8_t, 3>> passwordPairs(const std::string& password) {
  if (password.size() != 6 ||
      !std::all_of(password.begin(), password.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 3> pairs{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto hi = static_cast<std::uint8_t>(password[2 * i] - '0');
    const auto lo = static_cast<std::uint8_t>(password[2 * i + 1] - '0');
    pairs[i] = common::EncodeDigitPair(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return pairs;
}

}  // namespace

LinkEngine::LinkEngine(Dependencies deps)
    : pump_(deps.pump),
      serial_(deps.serial),
      tcp_(deps.tcp),
      window_(deps.window),
      trace_(deps.trace),
      loadSettings_(std::move(deps.loadSettings)),
      localAddress_(std::move(deps.localAddress)) {
  serial_.setListener(&serialEvents_);
  tcp_.setListener(&tcpEvents_);
  tx_ = pingRequest();
  // The state the start sequence leaves: transfer commands disabled, the
  // Online tab and the output group hidden.
  for (Control c : {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload}) {
    controls_[static_cast<std::size_t>(c)].enabled = false;
  }
  controls_[static_cast<std::size_t>(Control::OnlineTab)].visible = false;
  controls_[static_cast<std::size_t>(Control::GBStatusPGM)].visible = false;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    window_.controlChanged(static_cast<Control>(i), controls_[i]);
  }
  window_.callPanelChanged(callPanel_);
  window_.sessionChanged(session_);
}

LinkEngine::~LinkEngine() {
  serial_.setListener(nullptr);
  tcp_.setListener(nullptr);
}

// ---------------------------------------------------------------------------
// Controls and the window

void LinkEngine::setControl(Control c, ControlState state) {
  auto& cur = controls_[static_cast<std::size_t>(c)];
  if (cur != state) {
    cur = state;
    window_.controlChanged(c, state);
  }
}

void LinkEngine::setEnabled(Control c, bool enabled) {
  auto s = control(c);
  s.enabled = enabled;
  setControl(c, s);
}

void LinkEngine::setVisible(Control c, bool visible) {
  auto s = control(c);
  s.visible = visible;
  setControl(c, s);
}

void LinkEngine::setStatus(StatusPanel panel, std::string_view text) {
  window_.statusText(panel, std::string(text));
}

void LinkEngine::repaintStatusBar() {
  window_.repaintStatusBar(link_.ProgressBytes, counters_.ProgressTotal);
}

void LinkEngine::showNotice(std::string_view text) {
  traceEvent("aviso: " + std::string(text));
  window_.showNotice(std::string(text));
}

void LinkEngine::setCallPanel(CallPanelCaption caption, int icon) {
  CallPanelState s = callPanel_;
  s.caption = caption;
  s.icon = icon;
  if (s != callPanel_) {
    callPanel_ = s;
    window_.callPanelChanged(callPanel_);
  }
}

void LinkEngine::setCallPanelEnabled(bool enabled) {
  if (callPanel_.enabled != enabled) {
    callPanel_.enabled = enabled;
    window_.callPanelChanged(callPanel_);
  }
}

void LinkEngine::SetPanelIdentity(std::uint8_t model, std::uint8_t firmware) {
  session_.PanelModel = model;
  session_.PanelFirmware = firmware;
  reportSession();
}

void LinkEngine::reportSession() {
  const common::PanelSession& now = session_;
  if (now != reported_) {
    reported_ = now;
    window_.sessionChanged(session_);
  }
}

void LinkEngine::traceEvent(const std::string& text) {
  if (trace_.eventsEnabled()) {
    trace_.event(text);
  }
}

namespace {

// Panel addresses 0..191 hold the users' access codes: a trace (which an installer sends
// on) shows no byte of them. Reads and writes are addressed by bytes 2-3 of the request.
constexpr unsigned kAccessCodesEnd = 192;

bool touchesAccessCodes(ByteView request) {
  if (request.size() < 5 ||
      (request[1] != command::MemoryRead && request[1] != command::MemoryWrite &&
       request[1] != command::EventCodeWrite)) {
    return false;
  }
  return requestAddress(request) < kAccessCodesEnd;
}

}  // namespace

void LinkEngine::traceFrame(bool outgoing, ByteView bytes) {
  if (!trace_.framesEnabled()) {
    return;
  }
  if (!outgoing && touchesAccessCodes(tx_)) {
    // The reply to a read of the access codes (or the echo of their write): shown as its
    // length only.
    traceEvent("<< " + std::to_string(bytes.size()) + " bytes (bloco com senhas, não mostrado)");
    return;
  }
  trace_.frame(outgoing, bytes, {});
}

// ---------------------------------------------------------------------------
// Receiving

void LinkEngine::SerialEvents::transportReceived(std::span<const std::uint8_t> bytes) {
  engine.SerialRxChar(bytes);
}

void LinkEngine::SerialEvents::transportError(const std::string& reason) {
  // The port has closed itself: one line in the trace, never one per failed read.
  if (engine.session_.Connected && !engine.onTcpRoute_) {
    engine.linkLost("porta serial: " + reason, true);
    return;
  }
  engine.traceEvent("porta serial: " + reason);
  engine.session_.ModemReady = false;
  engine.session_.CancelRequested = true;  // an attempt on the modem ends with it
}

void LinkEngine::TcpEvents::transportClosed() {
  if (engine.session_.Connected && engine.session_.TcpConnected) {
    engine.linkLost("conexão TCP fechada pelo outro lado", false);
  }
}

void LinkEngine::TcpEvents::transportConnected() {
  engine.session_.TcpConnected = true;
  engine.traceEvent("TCP conectado");
}

void LinkEngine::TcpEvents::transportReceived(std::span<const std::uint8_t> bytes) {
  engine.socketRead(bytes);
}

void LinkEngine::TcpEvents::transportError(const std::string& reason) {
  engine.socketError(reason);
}

void LinkEngine::SerialRxChar(std::span<const std::uint8_t> bytes) {
  traceFrame(false, bytes);
  counters_.IdleTicks = 0;
  matcher_.bytesReceived();
  for (std::uint8_t b : bytes) {
    rxText_.append(b);
    if (rxText_.contains("CONNECT") && rxText_.contains("RING") &&
        callPanel_.caption == CallPanelCaption::Connect && !session_.IncomingCall) {
      // The panel calls back: the call is taken without the dialog and without
      // dialling. Only while idle: inside a session the same letters can be
      // panel data (a keypad message), which must not start another attempt.
      // The attempt runs from the event loop, not inside this handler, so the
      // port keeps delivering the bytes that follow; the answers found are
      // cleared as the attempt would clear them, the line rate that follows
      // "CONNECT" is still read.
      traceEvent("chamada recebida");
      session_.IncomingCall = true;
      rxText_.clearAnswers();
      pump_.post([this] { CallPanelExecute(); });
    }
    if (rxText_.contains("NO CARRIER") && callPanel_.caption != CallPanelCaption::Connect &&
        session_.Connected && !session_.CarrierLost && !session_.Disconnecting) {
      session_.CarrierLost = true;
      linkLost("portadora perdida", false);
    }
    const bool wasInFrame = link_.RxInFrame;
    const ReplyState before = link_.LinkStatus;
    const std::int32_t progressBefore = link_.ProgressBytes;
    const bool judged = receiveSerialByte(link_, b, requestCode());
    if (!wasInFrame && link_.RxInFrame) {
      matcher_.serialPacketBegun();
      frameProgress_ = 0;
    }
    frameProgress_ += link_.ProgressBytes - progressBefore;
    if (judged) {
      const ByteView packet(link_.RxBuffer.data(), link_.RxLength);
      packetJudged(
          before,
          matcher_.serialPacket(packet, packetValid(packet), link_.LinkStatus == ReplyState::Good,
                                link_.RxBuffer, counters_.ReplyTimeoutTicks),
          frameProgress_);
    } else if (!link_.RxInFrame) {
      matcher_.bytesOutsidePackets();  // modem text or noise between packets
    }
  }
}

void LinkEngine::socketRead(std::span<const std::uint8_t> bytes) {
  traceFrame(false, bytes);
  matcher_.bytesReceived();
  // The progress each data frame adds, from what it stood at before it.
  std::int32_t progressMark = link_.ProgressBytes;
  const RelayReadResult r =
      onSocketRead(link_, bytes, requestCode(), [this, &progressMark](ReplyState before) {
        // A whole packet is L + 3 bytes from RxBuffer[0].
        const std::size_t size =
            std::min<std::size_t>(link_.RxBuffer[0] + 3u, link_.RxBuffer.size());
        packetJudged(before,
                     matcher_.tcpPacket(ByteView(link_.RxBuffer.data(), size), link_.RxWhole,
                                        link_.LinkStatus == ReplyState::Good, link_.RxBuffer,
                                        counters_.ReplyTimeoutTicks),
                     link_.ProgressBytes - progressMark);
        progressMark = link_.ProgressBytes;
      });
  if (r.dataFrames > 0) {
    counters_.IdleTicks = 0;
    counters_.TcpIdleTicks = 0;
  } else {
    matcher_.bytesOutsidePackets();  // a control frame, or part of a frame
  }
  if (r.unsolicited) {
    // TcpConnected stays set: the silence rule ends the session. The notice waits for the
    // user, so it runs from the event loop, not inside the socket's read handler.
    tcp_.close();
    pump_.post([this] { showNotice(texts::kUnsolicited); });
  }
}

void LinkEngine::socketError(const std::string& reason) {
  if (session_.Connected && session_.TcpConnected) {
    linkLost("erro de socket: " + reason, false);
    return;
  }
  traceEvent("erro de socket: " + reason);
  session_.CancelRequested = true;
  pump_.post([this] { showNotice(texts::kSocketError); });
}

// ---------------------------------------------------------------------------
// Sending

void LinkEngine::setRequest(ByteView packet, bool namedByLength) {
  tx_.assign(packet.begin(), packet.end());
  matcher_.requestChosen(packet, namedByLength);
}

namespace {

// The positions of a packet (checksum included) that the trace hides: the login's password
// pairs, the data of a write to the users' codes, and in both the checksum, which would let
// the hidden digits be found by trying every six-digit code.
std::vector<bool> secretPositions(const Bytes& packet) {
  std::vector<bool> hidden(packet.size(), false);
  std::size_t from = 0;
  std::size_t to = 0;
  if (packet.size() > 4 && packet[1] == command::Login) {
    from = 2;
    to = 5;
  } else if (packet.size() > 7 && packet[1] != command::MemoryRead && touchesAccessCodes(packet)) {
    from = 5;
    to = packet.size() - 2;
  } else {
    return {};
  }
  std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(from),
            hidden.begin() + static_cast<std::ptrdiff_t>(to), true);
  std::fill(hidden.end() - 2, hidden.end(), true);
  return hidden;
}

Bytes blanked(const Bytes& packet, const std::vector<bool>& hidden) {
  Bytes shown = packet;
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    if (hidden[i]) {
      shown[i] = 0xFF;  // never escaped on the modem line, so the frame's length says nothing
    }
  }
  return shown;
}

}  // namespace

void LinkEngine::tracePacket(const Bytes& packet, bool tcp) {
  if (!trace_.framesEnabled()) {
    return;
  }
  const std::vector<bool> secret = secretPositions(packet);
  if (secret.empty()) {
    traceFrame(true, tcp ? buildDataFrame(packet).value_or(Bytes{}) : frameSerial(packet));
    return;
  }
  const Bytes shown = blanked(packet, secret);
  // A data frame is A, 0xE7, the packet, and a check byte over it; a modem frame is STX, the
  // packet (the blanked bytes need no DLE), ETX.
  const Bytes frame = tcp ? buildDataFrame(shown).value_or(Bytes{}) : frameSerial(shown);
  if (frame.size() < shown.size() + 2) {
    return;
  }
  std::vector<bool> hidden(frame.size(), false);
  std::copy(secret.begin(), secret.end(), hidden.begin() + (tcp ? 2 : 1));
  if (tcp) {
    hidden.back() = true;
  }
  trace_.frame(true, frame, hidden);
}

void LinkEngine::writePacket(const Bytes& packet) {
  if (session_.TcpConnected) {
    const auto frame = buildDataFrame(packet);
    if (!frame) {
      return;
    }
    tracePacket(packet, true);
    tcp_.write(*frame);
    noteDataFrameSent(link_);
    return;
  }
  if (onTcpRoute_) {
    // A TCP route whose connection never came up: nothing goes to the modem.
    traceEvent("sem conexão TCP: pacote não enviado");
    return;
  }
  tracePacket(packet, false);
  serial_.write(frameSerial(packet));
}

void LinkEngine::SendPacket(bool countProgress) {
  while (SendBusy) {
    pump_.waitForEvents();
  }
  SendBusy = true;
  // Input left from an earlier request answers nothing this one asks: what has arrived is
  // taken now, with no request outstanding, and a packet still coming in is marked stale.
  matcher_.answerNotAwaited();
  awaitAnswerCopy(false);
  pump_.serviceEvents();
  markIncomingStale();
  // A serial packet coming in keeps the bytes it has so far: it is judged whole (a copy of the
  // last answer is known for one only by all its bytes), never as this request's answer.
  std::fill(link_.RxBuffer.begin() + (link_.RxInFrame ? link_.RxLength : 0), link_.RxBuffer.end(),
            std::uint8_t{0});
  answer_.fill(0);
  matcher_.exchangeStarted();
  appendChecksum(tx_);
  writePacket(tx_);
  matcher_.requestSent();
  Transport& channel = session_.TcpConnected ? tcp_ : serial_;
  if (countProgress) {
    link_.ProgressBytes += static_cast<std::int32_t>(tx_.size());
  }
  pump_.serviceEvents();
  // The wait for the reply counts from the end of the transmission, which is watched in short
  // steps: a packet that begins before it cannot be the answer.
  for (std::int64_t ms = channel.msUntilWritten(); ms > 0; ms = channel.msUntilWritten()) {
    pump_.pause(static_cast<int>(std::min<std::int64_t>(ms, kTxWatchStepMs)));
    matcher_.requestOnLineUntil(pump_.nowMs());
  }
  counters_.IdleTicks = 0;
  matcher_.silenceBroken();
  counters_.KeepAliveTicks = 0;
  SendBusy = false;
}

void LinkEngine::sendKeepAlive() {
  // Between packets only; nobody waits for the answer, which just moves LinkStatus.
  link_.LinkStatus = ReplyState::AwaitingReply;
  tx_ = pingRequest();
  matcher_.requestChosen(tx_, false);
  appendChecksum(tx_);
  markIncomingStale();
  writePacket(tx_);
  matcher_.requestSent();
  matcher_.silenceBroken();
  counters_.KeepAliveTicks = 0;
}

void LinkEngine::markIncomingStale() {
  matcher_.incomingBeganBefore(link_.RxInFrame, link_.RelayPending.pendingBytes() > 0);
}

void LinkEngine::packetJudged(ReplyState statusBefore, bool taken, std::int32_t progressBytes) {
  if (taken) {
    answer_ = link_.RxBuffer;
    return;
  }
  link_.RxBuffer = answer_;
  link_.LinkStatus = statusBefore;
  link_.ProgressBytes -= progressBytes;  // the progress counts stored answers only
}

bool LinkEngine::awaitAnswerCopy(bool whole) {
  if (!matcher_.copyMayFollow()) {
    return true;
  }
  const std::int64_t settleMs = matcher_.copySettleMs();
  // A packet coming in may be a copy; it is given the time a copy takes, and no more (a line
  // that keeps sending holds up no request).
  const std::int64_t deadline = pump_.nowMs() + settleMs + matcher_.copyLineTimeMs();
  for (;;) {
    pump_.serviceEvents();
    if (matcher_.copyOfAnswerCame() || !linkUp()) {
      return matcher_.copyOfAnswerCame();
    }
    // A serial packet already coming in began before the next request: it is not its answer.
    const bool incoming = link_.RxInFrame || link_.RelayPending.pendingBytes() > 0;
    if ((!whole && link_.RxInFrame) || pump_.nowMs() >= deadline) {
      return false;
    }
    // Packets nothing asked are not the copy and say nothing of it.
    const std::int64_t silentMs = pump_.nowMs() - matcher_.answerActivityMs();
    if (silentMs >= settleMs && !incoming) {
      return false;
    }
    pump_.pause(static_cast<int>(std::clamp<std::int64_t>(
        std::max(settleMs - silentMs, std::int64_t{1}), 1, kTxWatchStepMs)));
  }
}

void LinkEngine::awaitWhatFollowsTheAnswer(bool lastRead) {
  if (!matcher_.whatFollowsMayMatter(lastRead)) {
    return;
  }
  // A packet queued behind the answer begins within a byte or two of its end; one that has
  // begun is given the time the longest answer takes on the line.
  const std::int64_t gapMs = ReplyMatcher::lineTimeMs(1) + ReplyMatcher::kLineMarginMs;
  const std::int64_t deadline =
      pump_.nowMs() + gapMs + ReplyMatcher::lineTimeMs(link_.RxBuffer.size() / 4);
  for (;;) {
    pump_.serviceEvents();
    if (!linkUp() || pump_.nowMs() >= deadline) {
      return;
    }
    const bool incoming = link_.RxInFrame || link_.RelayPending.pendingBytes() > 0;
    const std::int64_t silentMs = pump_.nowMs() - matcher_.lastActivityMs();
    if (!incoming && silentMs >= gapMs) {
      return;
    }
    pump_.pause(static_cast<int>(kTxWatchStepMs));
  }
}

bool LinkEngine::lineSilent() const {
  // Packets that cannot be an answer do not break the silence; a packet still coming in does,
  // unless its bytes stopped as long ago.
  const bool incoming =
      session_.TcpConnected ? link_.RelayPending.pendingBytes() > 0 : link_.RxInFrame;
  return matcher_.lineSilent(counters_.ReplyTimeoutTicks, incoming, counters_.IdleTicks);
}

bool LinkEngine::waitForQuietLine() {
  // Whatever still arrives answers nothing asked now.
  matcher_.answerNotAwaited();
  // A panel may answer later than the time-out, but not by more than kLateAnswerTicks: a line
  // silent that long holds no answer to an older request any more. (Kept short of the TCP
  // silence limit, which a time-out and this wait together must not reach.)
  const std::int64_t start = tickCount_;
  const auto limit =
      counters_.ReplyTimeoutTicks + ReplyMatcher::kLateAnswerTicks + kMaxReplyExtraTicks;
  while (!lineSilent() && linkUp() && tickCount_ - start < limit) {
    pump_.waitForEvents();
  }
  const bool quiet = lineSilent() && linkUp();
  if (quiet) {
    matcher_.lineFellQuiet();
  } else {
    traceEvent("a linha não silenciou");
  }
  return quiet;
}

bool LinkEngine::linkUp() const {
  if (linkLost_) {
    return false;
  }
  if (session_.TcpConnected) {
    return tcp_.isOpen();
  }
  return !onTcpRoute_ && serial_.isOpen() && !session_.CarrierLost;
}

bool LinkEngine::waitForReply(ReplyState waiting) {
  const std::int64_t start = tickCount_;
  const auto limit = counters_.ReplyTimeoutTicks + kMaxReplyExtraTicks;
  const bool nested = replyWaiting_;
  replyWaiting_ = true;
  while (link_.LinkStatus == waiting && counters_.IdleTicks < counters_.ReplyTimeoutTicks &&
         linkUp() && tickCount_ - start < limit && !matcher_.answerRefused()) {
    pump_.waitForEvents();
  }
  replyWaiting_ = nested;
  const bool good =
      link_.LinkStatus == ReplyState::Good && counters_.IdleTicks < counters_.ReplyTimeoutTicks;
  if (!good) {
    matcher_.answerMissing(linkUp());
  }
  return good;
}

std::optional<std::span<const std::uint8_t>> LinkEngine::Exchange(ByteView request) {
  if (request.size() < 2) {
    return std::nullopt;
  }
  // After a line event an answer to an older request may still be on its way.
  if (matcher_.quietLineNeeded() && !waitForQuietLine()) {
    return std::nullopt;
  }
  link_.LinkStatus = ReplyState::AwaitingReply;
  setRequest(request);
  SendPacket(false);
  if (!waitForReply(ReplyState::AwaitingReply) || link_.RxBuffer[1] != replyCodeFor(request[1]) ||
      link_.RxBuffer[0] < 1) {
    return std::nullopt;
  }
  // The answer as it was taken: a packet discarded later leaves it as it is.
  return std::span<const std::uint8_t>(answer_).subspan(2, answer_[0] - 1u);
}

bool LinkEngine::waitWhileConnected(const std::function<bool()>& done) {
  while (!done()) {
    if (!session_.Connected || !linkUp()) {
      return false;
    }
    pump_.waitForEvents();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Modem

void LinkEngine::writeSerialText(const std::string& text) {
  const ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  traceFrame(true, bytes);
  serial_.write(bytes);
}

void LinkEngine::settingsChanged() {
  if (callPanel_.caption != CallPanelCaption::Connect || session_.Connected ||
      session_.Disconnecting) {
    // Re-opening the port now would hang up a modem session while it still shows as
    // connected; the new settings are taken when the session ends.
    initModemPending_ = true;
    return;
  }
  InitModem();
}

void LinkEngine::InitModem() {
  initModemPending_ = false;
  session_.ModemReady = false;
  resetSerialReceiver(link_);
  settings_ = loadSettings_ ? loadSettings_() : LinkSettings{};
  session_.PanelPassword = settings_.password;
  if (settings_.modemDisabled != "0") {
    serial_.close();  // a modem switched off in the settings lets its port go
  } else {
    serial_.close();
    const OpenResult opened = serial_.open({settings_.portDevice, 0, 300});
    if (!opened.ok && opened.missing) {
      // No such device: this computer has no modem there. Said once per port, with how to
      // set one or switch the modem off; "Modem não responde corretamente" stays for a
      // modem that is there and does not answer.
      std::string port = settings_.portName;
      if (settings_.portDevice != settings_.portName) {
        port += " (" + settings_.portDevice + ")";
      }
      traceEvent("sem modem: a porta " + port + " não existe");
      if (settings_.noModemNoticePort != settings_.portDevice) {
        settings_.noModemNoticePort = settings_.portDevice;
        if (noModemNoticeStore_) {
          noModemNoticeStore_(settings_.portDevice);
        }
        window_.showPortError(std::string(texts::kNoModemOnPort) + port + ".\n" +
                              std::string(texts::kNoModemHowTo));
      }
    } else if (!opened.ok) {
      std::string text = std::string(texts::kPortError) + settings_.portName;
      if (settings_.portDevice != settings_.portName) {
        text += " (" + settings_.portDevice + ")";
      }
      if (!opened.reason.empty()) {
        text += "\n" + opened.reason;
      }
      traceEvent(text);
      window_.showPortError(text);
    } else {
      pump_.pause(1000);
      rxText_.clear();
      writeSerialText(settings_.initString + "\r");
      counters_.IdleTicks = 0;
      while (!rxText_.contains("OK") && counters_.IdleTicks < kModemOkTicks) {
        pump_.waitForEvents();
      }
      if (rxText_.contains("OK")) {
        session_.ModemReady = true;
        traceEvent("modem pronto");
        if (!session_.Disconnecting) {
          setCallPanelEnabled(true);
          setCallPanel(callPanel_.caption, kIconIdle);
        }
      } else {
        showNotice(texts::kModemNotAnswering);
      }
    }
  }
  link_.ProgressBytes = 0;
  counters_.ProgressTotal = 0;
}

bool LinkEngine::dial(const std::string& number) {
  writeSerialText(settings_.dialString + number + "\r");
  counters_.IdleTicks = 0;
  // A port that is not open cannot answer: no three-minute wait for nothing.
  while (!rxText_.contains("CONNECT") && !rxText_.contains("NO CARRIER") &&
         counters_.IdleTicks < kDialTicks && !session_.CancelRequested && serial_.isOpen()) {
    pump_.waitForEvents();
  }
  return rxText_.contains("CONNECT");
}

void LinkEngine::closeModem() {
  serial_.close();
  if (reopenModemAfterSession_) {
    InitModem();
  } else {
    session_.ModemReady = false;
  }
}

// ---------------------------------------------------------------------------
// TCP and the receiver program

void LinkEngine::openTcp(const std::string& destination, std::uint16_t port) {
  closeTcp();
  pump_.pause(100);
  link_.RelayPending.clear();
  traceEvent("abrindo TCP " + destination + ":" + std::to_string(port));
  const OpenResult opened = tcp_.open({destination, port, 0});
  if (!opened.ok) {
    socketError(opened.reason);
    return;
  }
  counters_.IdleTicks = 0;
  while (!session_.TcpConnected && counters_.IdleTicks < counters_.ReplyTimeoutTicks &&
         !session_.CancelRequested) {
    pump_.waitForEvents();
  }
}

void LinkEngine::closeTcp() {
  tcp_.close();
  session_.TcpConnected = false;
}

void LinkEngine::SendRelayFrame(ByteView frameWithoutCheck) {
  noteControlFrameSent(link_);
  const Bytes frame = withCheckByte(frameWithoutCheck);
  traceFrame(true, frame);
  tcp_.write(frame);
}

void LinkEngine::SendRelayRequest(std::uint8_t type, std::uint8_t medium,
                                  const std::string& account) {
  const auto request = accountRequest(type, medium, account);
  if (!request) {
    return;
  }
  counters_.IdleTicks = 0;
  SendRelayFrame(*request);
  pump_.serviceEvents();
  while (link_.RelayReplyType != type && counters_.IdleTicks < counters_.ReplyTimeoutTicks &&
         !session_.CancelRequested) {
    pump_.waitForEvents();
  }
}

void LinkEngine::failAccount(std::string_view text) {
  session_.CancelRequested = true;
  setCallPanelEnabled(false);
  tcp_.close();
  showNotice(text);
}

void LinkEngine::SelectRelayAccount(const std::string& account) {
  const std::uint8_t opening[] = {0x02, kOpeningRequestType, 0x01};
  SendRelayFrame(opening);
  while (link_.RelayReplyType != kOpeningRequestType &&
         counters_.IdleTicks < counters_.ReplyTimeoutTicks && !session_.CancelRequested) {
    pump_.waitForEvents();
  }
  if (link_.RelayReplyType != kOpeningRequestType || session_.CancelRequested) {
    traceEvent("receptor não respondeu à abertura");
    return;
  }
  if (!accountRequest(kAccountQueryType, kMediumEthernet, account)) {
    // Not four characters: no receiver knows such an account.
    failAccount(texts::kAccountNotConnected);
    return;
  }
  const auto answered = [&](std::uint8_t type, std::uint8_t result) {
    return link_.RelayReplyType == type && link_.RelayRx.size() > 2 && link_.RelayRx[2] == result;
  };
  for (std::uint8_t medium : {kMediumEthernet, kMediumGprs1, kMediumGprs2}) {
    session_.RelayMedium = medium;
    SendRelayRequest(kAccountQueryType, medium, account);
    if (!answered(kAccountQueryType, 0) || session_.CancelRequested) {
      break;
    }
  }
  if (answered(kAccountQueryType, 1) && counters_.IdleTicks < counters_.ReplyTimeoutTicks &&
      !session_.CancelRequested) {
    SendRelayRequest(kAccountAttachType, session_.RelayMedium, account);
    if (answered(kAccountAttachType, 1)) {
      counters_.ReplyTimeoutTicks = session_.RelayMedium == kMediumEthernet ? 40 : 150;
      traceEvent(std::string("conta anexada pelo meio ") + static_cast<char>(session_.RelayMedium));
      return;
    }
    session_.RelayMedium = 0;
    failAccount(texts::kWrongPassword);
    return;
  }
  if (session_.CancelRequested) {
    return;  // cancelled, or the socket failed and said so: no second message
  }
  failAccount(texts::kAccountNotConnected);
}

// ---------------------------------------------------------------------------
// The connect command

void LinkEngine::triggerCallPanel() {
  if (callPanel_.enabled) {
    CallPanelExecute();
  }
}

void LinkEngine::CallPanelExecute() {
  switch (callPanel_.caption) {
    case CallPanelCaption::Cancel:
      cancelAttempt();
      return;
    case CallPanelCaption::Disconnect:
      closeSession();
      return;
    case CallPanelCaption::Connect:
      openSession();
      return;
  }
}

void LinkEngine::cancelAttempt() {
  traceEvent("tentativa cancelada");
  session_.CancelRequested = true;
  setCallPanelEnabled(false);
  tcp_.close();
}

void LinkEngine::openSession() {
  linkLost_ = false;
  session_.RelayMedium = 0;
  std::optional<ConnectRequest> request;
  if (!session_.IncomingCall) {
    session_.LocalIP = localAddress_ ? localAddress_() : std::string();
    ConnectDialogSetup setup;
    setup.password = session_.PanelPassword;
    setup.modemReady = session_.ModemReady;
    setup.localIp = session_.LocalIP;
    setup.route = lastRequest_ ? lastRequest_->route : ConnectRoute::Account;
    if (!setup.modemReady && setup.route == ConnectRoute::Phone) {
      setup.route = ConnectRoute::Account;
    }
    request = window_.askConnect(setup);
    if (!request) {
      setCallPanelEnabled(true);
      return;
    }
    session_.PanelPassword = request->password;
    lastRequest_ = request;
  } else {
    // A call-back follows a phone session: the route chosen last is the phone.
    request = lastRequest_.value_or(ConnectRequest{ConnectRoute::Phone, {}, {}, {}, {}, {}});
    request->route = ConnectRoute::Phone;
  }
  const ConnectRoute route = request->route;
  const bool modem = route == ConnectRoute::Phone;
  onTcpRoute_ = !modem;
  // Whether the line repeats answers is learnt anew on each call.
  matcher_.callStarted();

  counters_.ReplyTimeoutTicks = 20;
  session_.CancelRequested = false;
  setCallPanel(CallPanelCaption::Cancel, kIconBusy);
  setStatus(StatusPanel::Activity, texts::kDialing);
  pump_.serviceEvents();
  // A call from the panel keeps the rate its modem is reporting.
  if (session_.IncomingCall) {
    rxText_.clearAnswers();
  } else {
    rxText_.clear();
  }
  // A reply left from an earlier session must not pass for this one's.
  link_.RxBuffer.fill(0);

  switch (route) {
    case ConnectRoute::Account: {
      const std::string receiver =
          settings_.localReceiverIp != "0" ? session_.LocalIP : settings_.externalReceiverIp;
      traceEvent("rota: conta " + request->account + " no receptor " + receiver);
      openTcp(receiver, settings_.receiverPort);
      if (!session_.CancelRequested) {
        SelectRelayAccount(request->account);
      }
      break;
    }
    case ConnectRoute::Address:
      counters_.ReplyTimeoutTicks = 40;
      openTcp(request->address, settings_.panelPort);
      break;
    case ConnectRoute::HostName:
      counters_.ReplyTimeoutTicks = 40;
      openTcp(request->hostName, settings_.panelPort);
      break;
    case ConnectRoute::Phone:
      if (!session_.IncomingCall) {
        traceEvent("discando " + request->phoneNumber);
        dial(request->phoneNumber);
      }
      pump_.pause(300);
      // The rate the modem reported for its line: a request is through on that line only after
      // its time at that rate, however fast the port took it.
      serial_.setLineRate(rxText_.connectRate());
      break;
  }

  // Handshake.
  if (!rxText_.contains("NO CARRIER")) {
    setRequest(pingRequest());
    SendPacket(false);
    pump_.serviceEvents();
    while (link_.RxBuffer[1] != replyCodeFor(command::Ping) && !rxText_.contains("\x11") &&
           counters_.IdleTicks < 15 * counters_.ReplyTimeoutTicks && !session_.CancelRequested) {
      pump_.waitForEvents();
    }
  }
  if (session_.IncomingCall) {
    rxText_.append("CONNECT");
  }
  if (session_.CancelRequested) {
    if (modem) {
      closeModem();
    } else {
      closeTcp();
      session_.RelayMedium = 0;
    }
  }

  enum class Outcome { LoggedIn, Refused, Cancelled, NoHandshake } outcome;
  const bool handshake = (rxText_.contains("CONNECT") && rxText_.contains("\x11")) ||
                         link_.RxBuffer[1] == replyCodeFor(command::Ping);
  bool wrongPassword = false;
  if (handshake && !session_.CancelRequested) {
    traceEvent("painel respondeu; enviando senha");
    pump_.pause(modem ? 3000 : 500);
    rxText_.clear();
    link_.LinkStatus = ReplyState::AwaitingReply;
    const auto pairs = passwordPairs(session_.PanelPassword);
    if (pairs) {
      setRequest(loginRequest(*pairs));
      SendPacket(false);
      rxText_.clear();
      const auto answered = [&] {
        return rxText_.contains("P") || rxText_.contains("C") || rxText_.contains("V") ||
               rxText_.contains("S") || isLoginLetter(link_.RxBuffer[1]);
      };
      // A cancel also ends this wait, like every other wait of the attempt.
      while (!answered() && counters_.IdleTicks < 10 * counters_.ReplyTimeoutTicks &&
             !session_.CancelRequested) {
        pump_.waitForEvents();
      }
    }
    const std::uint8_t code = link_.RxBuffer[1];
    const bool accepted = rxText_.contains("P") ||
                          (rxText_.contains("C") && !rxText_.contains("CONNECT")) ||
                          rxText_.contains("V") || code == login_answer::Accepted ||
                          code == login_answer::CallBack || code == login_answer::NewerProgram;
    wrongPassword = !pairs || rxText_.contains("S") || code == login_answer::WrongPassword;
    if (session_.CancelRequested && !accepted) {
      if (modem) {
        closeModem();
      }
      outcome = Outcome::Cancelled;
    } else {
      outcome = accepted ? Outcome::LoggedIn : Outcome::Refused;
    }
  } else if (session_.CancelRequested) {
    outcome = Outcome::Cancelled;
  } else {
    outcome = Outcome::NoHandshake;
  }

  switch (outcome) {
    case Outcome::LoggedIn: {
      const std::uint8_t code = link_.RxBuffer[1];
      const bool newer = rxText_.contains("V") || code == login_answer::NewerProgram;
      const bool callBack =
          (rxText_.contains("C") && !rxText_.contains("CONNECT")) || code == login_answer::CallBack;
      traceEvent(newer      ? "senha aceita: versão mais nova necessária"
                 : callBack ? "senha aceita: o painel retornará a ligação"
                            : "senha aceita: sessão aberta");
      window_.showFirstPage();
      session_.Connected = true;
      ++session_.SessionSerial;
      linkLost_ = false;
      transferCancel_ = false;
      matcher_.sessionStarted();
      // A session starts with a fresh silence count: one that ended by the silence rule
      // leaves it above the limit, which would end the next session at its first tick.
      counters_.TcpIdleTicks = 0;
      reportSession();
      setVisible(Control::OnlineTab, true);
      setVisible(Control::GBStatusPGM, false);
      counters_.KeepAliveTicks = 80;
      setCallPanel(CallPanelCaption::Disconnect, kIconBusy);
      pump_.serviceEvents();
      for (Control c : {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload}) {
        setControl(c, {false, true});
      }
      setStatus(StatusPanel::Activity, texts::kReady);
      setStatus(StatusPanel::Connection, texts::kConnected);
      pump_.serviceEvents();
      if (newer) {
        triggerCallPanel();
        std::string text(texts::kNewerProgram);
        if (!settings_.makerWebAddress.empty()) {
          text += " " + settings_.makerWebAddress;
        }
        showNotice(text);
      } else if (callBack) {
        triggerCallPanel();
        showNotice(texts::kCallBack);
      }
      break;
    }
    case Outcome::Refused:
      traceEvent(wrongPassword ? "senha recusada" : "sem resposta à senha");
      for (Control c : {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload}) {
        setControl(c, {true, false});
      }
      setCallPanel(CallPanelCaption::Disconnect, callPanel_.icon);
      triggerCallPanel();
      setStatus(StatusPanel::Activity, texts::kReady);
      showNotice(wrongPassword ? texts::kWrongPassword : texts::kNoLogin);
      closeTcp();
      break;
    case Outcome::Cancelled:
      setCallPanel(CallPanelCaption::Connect, kIconIdle);
      setStatus(StatusPanel::Activity, texts::kReady);
      setCallPanelEnabled(true);
      session_.CancelRequested = false;
      session_.Connected = false;
      session_.IncomingCall = false;
      closeTcp();
      break;
    case Outcome::NoHandshake:
      traceEvent("sem resposta ao ping");
      setCallPanel(CallPanelCaption::Disconnect, callPanel_.icon);
      triggerCallPanel();
      setStatus(StatusPanel::Activity, texts::kReady);
      showNotice(texts::kNoAnswer);
      break;
  }

  rxText_.clear();
  session_.IncomingCall = false;
  setCallPanelEnabled(true);
  if (callPanel_.caption == CallPanelCaption::Disconnect && session_.TcpConnected &&
      counters_.SessionPhase == 1) {
    counters_.PollTicks = 1000;
    counters_.SessionPhase = kPhaseTarget;
  }
}

void LinkEngine::closeSession() {
  traceEvent("desconectando");
  session_.Disconnecting = true;
  setCallPanelEnabled(false);
  window_.showFirstPage();
  setVisible(Control::OnlineTab, false);
  pump_.pause(500);
  for (Control c : {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload}) {
    setControl(c, {true, false});
  }
  for (Control c :
       {Control::BtnDwnloadMsgs, Control::ActSendMessages, Control::DownCodEve, Control::UpCodEv}) {
    setEnabled(c, false);
  }
  const bool tcp = session_.TcpConnected || onTcpRoute_;
  const int attempts = tcp ? 1 : 3;
  for (int i = 1; i <= attempts; ++i) {
    link_.LinkStatus = ReplyState::AwaitingReply;
    setRequest(logoutRequest());
    SendPacket(false);
    const bool good = waitForReply(ReplyState::AwaitingReply);
    if (good || i == attempts) {
      session_.Connected = false;
      setCallPanel(CallPanelCaption::Connect, kIconIdle);
      session_.CarrierLost = false;
      setStatus(StatusPanel::Connection, texts::kDisconnected);
      if (tcp) {
        closeTcp();
      } else {
        closeModem();
      }
      break;
    }
  }
  session_.Disconnecting = false;
  // Whatever the session last said ("Erro tente novamente" after a failed transfer) is over.
  setStatus(StatusPanel::Activity, texts::kReady);
  setCallPanelEnabled(true);
  if (initModemPending_ && !session_.Connected && reopenModemAfterSession_) {
    InitModem();  // settings confirmed during the session (a modem close has run it already)
  }
}

void LinkEngine::linkLost(const std::string& reason, bool channelGone) {
  if (!session_.Connected || session_.Disconnecting || linkLost_) {
    return;
  }
  linkLost_ = true;
  traceEvent("conexão perdida: " + reason);
  const bool tcp = session_.TcpConnected || onTcpRoute_;
  session_.Connected = false;
  window_.showFirstPage();
  setVisible(Control::OnlineTab, false);
  for (Control c : {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload}) {
    setControl(c, {true, false});
  }
  for (Control c :
       {Control::BtnDwnloadMsgs, Control::ActSendMessages, Control::DownCodEve, Control::UpCodEv}) {
    setEnabled(c, false);
  }
  // A transfer that runs keeps the command disabled until it has unwound.
  setCallPanel(CallPanelCaption::Connect, kIconIdle);
  setStatus(StatusPanel::Connection, texts::kDisconnected);
  if (channelGone && !tcp) {
    serial_.close();
    session_.ModemReady = false;
  }
  pump_.post([this, tcp, channelGone] {
    if (tcp) {
      closeTcp();
    } else if (!channelGone) {
      closeModem();  // a hang-up: the modem is made ready for the next call
    }
    session_.CarrierLost = false;
    // During a transfer the notice waits until the transfer has unwound, so that it shows
    // over an idle window with the connect command enabled.
    if (transfersRunning_ > 0) {
      lostNoticeHeld_ = true;
    } else {
      showNotice(texts::kCarrierLost);
    }
  });
}

void LinkEngine::transferStarted() {
  ++transfersRunning_;
}

void LinkEngine::transferEnded() {
  transfersRunning_ = std::max(0, transfersRunning_ - 1);
  if (transfersRunning_ == 0 && lostNoticeHeld_) {
    lostNoticeHeld_ = false;
    showNotice(texts::kCarrierLost);
  }
}

void LinkEngine::closeAfterTransfer() {
  if (!transferCancel_) {
    return;
  }
  transferCancel_ = false;
  triggerCallPanel();
}

bool LinkEngine::FormCloseQuery() {
  if (session_.Connected) {
    if (!window_.askDisconnect()) {
      return false;
    }
    if (!callPanel_.enabled && !session_.Disconnecting) {
      // A transfer runs: it stops at its next block and the session is closed after it.
      traceEvent("transferência cancelada: a janela será fechada");
      transferCancel_ = true;
      return true;
    }
    triggerCallPanel();
    return true;
  }
  session_.CancelRequested = true;
  return true;
}

void LinkEngine::FormDestroy() {
  serial_.close();
  tcp_.close();
}

// ---------------------------------------------------------------------------
// The 100 ms tick

void LinkEngine::tickOffline() {
  counters_.SessionPhase = 1;
  session_.PanelFirmware = common::kOfflineFirmware;
  reportSession();
  for (Control c :
       {Control::ConfigDownload, Control::ConfigUpload, Control::EventsDownload,
        Control::BtnDwnloadMsgs, Control::ActSendMessages, Control::DownCodEve, Control::UpCodEv}) {
    setEnabled(c, false);
  }
}

bool LinkEngine::pollDue() const {
  const bool transfersIdle = control(Control::ConfigDownload).enabled &&
                             control(Control::ConfigUpload).enabled &&
                             control(Control::EventsDownload).enabled;
  return session_.Connected && !session_.Disconnecting &&
         (window_.onlinePageActive() || counters_.SessionPhase == kPhaseTarget) && transfersIdle &&
         counters_.PollTicks > counters_.ReplyTimeoutTicks && !pollRunning_;
}

void LinkEngine::OnlineTimerTimer() {
  ++tickCount_;
  repaintStatusBar();
  if (session_.Connected) {
    const bool due = (counters_.KeepAliveTicks > kKeepAliveModem && !session_.TcpConnected) ||
                     counters_.KeepAliveTicks > kKeepAliveTcp;
    // Between packets only: inside a reply wait (one that packets nothing asked keep going) the
    // ping would take the place of the request whose answer is awaited.
    if (due && !SendBusy && !replyWaiting_) {
      sendKeepAlive();
    } else if (!due) {
      ++counters_.KeepAliveTicks;
    }
    if (counters_.TcpIdleTicks > kSilenceTicks &&
        callPanel_.caption == CallPanelCaption::Disconnect) {
      traceEvent("silêncio na conexão TCP");
      triggerCallPanel();
    } else if (session_.TcpConnected) {
      ++counters_.TcpIdleTicks;
    }
    if (counters_.SessionPhase < kPhaseTarget) {
      ++counters_.SessionPhase;
    }
  } else {
    tickOffline();
  }
  if (counters_.IdleTicks < std::numeric_limits<std::int32_t>::max()) {
    ++counters_.IdleTicks;
  }
  matcher_.tickPassed();
  if (poll_) {
    poll_->refreshOnlinePage();
  }
  if (poll_ && pollDue()) {
    pollRunning_ = true;
    const bool ran = poll_->RunPollCycle();
    pollRunning_ = false;
    if (!ran) {
      ++counters_.PollTicks;
    }
  } else {
    ++counters_.PollTicks;
  }
  if (counters_.PollTicks > 1000) {
    counters_.PollTicks = 1001;
  }
}

}  // namespace zelvox::link
