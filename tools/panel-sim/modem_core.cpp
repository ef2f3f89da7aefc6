/*
 * Runs a simulated modem as a state machine on its own millisecond clock. Incoming bytes pass
 * through the pacer in_ to process(), which reads them as AT command text or, during a call, as
 * packets for the panel. Answers wait in scheduled_ until due, then go through the pacer out_ to
 * takeOutput(). Dialling, ringing, hanging up and calling back are optional deadlines that
 * runTimers() acts on. The clock moves in advance(), which steps from one deadline to the next, so
 * one long step gives the same order of events as many short ones.
 */
#include "modem_core.h"

#include <algorithm>
#include <cctype>

#include "link/checksum.h"
#include "link/panel_commands.h"
#include "packet_text.h"

namespace zelvox::sim {
namespace {

constexpr std::size_t kMaxCommandLine = 256;
constexpr std::uint64_t kCallBackRetryMs = 500;  // line busy or closed: try again soon

// An empty v leaves acc alone, so a timer that is not armed never shortens the wait.
void minInto(std::optional<std::uint64_t>& acc, std::optional<std::uint64_t> v) {
  if (v && (!acc || *v < *acc))
    acc = v;
}

}  // namespace

ModemCore::ModemCore(PanelCore& panel, Config config)
    : panel_(panel),
      config_(config),
      in_(config.bytesPerSecond),
      out_(config.bytesPerSecond),
      // An unsolicited frame of the flood fault: a ping reply nobody asked for.
      floodFrame_(link::frameSerial(link::withChecksum(Bytes{0x01, 0x90}))) {}

void ModemCore::setRate(std::uint32_t bytesPerSecond) {
  config_.bytesPerSecond = bytesPerSecond;
  // Bytes already queued keep the times they were given; the new rate applies to later pushes.
  in_.setRate(bytesPerSecond);
  out_.setRate(bytesPerSecond);
}

void ModemCore::feed(const std::uint8_t* data, std::size_t size) {
  in_.push(nowMs_, Bytes(data, data + size));
  // A zero-length step handles what is due now. Without pacing, the whole input is processed
  // before feed() returns.
  advance(0);
}

void ModemCore::advance(std::uint64_t ms) {
  const std::uint64_t target = nowMs_ + ms;
  // Within one instant the order is input, timers, then output, so an undelayed reply reaches the
  // line in the pass that produced it.
  for (;;) {
    for (auto b : in_.take(nowMs_))
      process(b);
    runTimers();
    for (auto& chunk : scheduled_.takeDue(nowMs_))
      out_.push(nowMs_, chunk);
    const auto next = nextEventMs();
    if (!next || *next > target)
      break;
    // At least one millisecond passes per round, so a deadline that is still due cannot hold the
    // loop in place.
    nowMs_ = std::max(*next, nowMs_ + 1);
  }
  // That forced millisecond can carry the clock past the target; the maximum keeps it from running
  // backwards.
  nowMs_ = std::max(nowMs_, target);
}

ModemCore::Bytes ModemCore::takeOutput() {
  return out_.take(nowMs_);
}

// out_ has no entry here, because its bytes leaving the line change no state.
std::optional<std::uint64_t> ModemCore::nextEventMs() const {
  std::optional<std::uint64_t> next;
  minInto(next, in_.nextDueMs());
  minInto(next, scheduled_.nextDueMs());
  minInto(next, connectAtMs_);
  minInto(next, ringAgainAtMs_);
  minInto(next, hangUpAtMs_);
  minInto(next, callBackAtMs_);
  minInto(next, stray_.nextDueMs());
  return next;
}

void ModemCore::lineOpened() {
  lineOpen_ = true;
  line_.clear();
}

void ModemCore::lineClosed() {
  // callBackAtMs_ survives the closing of the port: a promised call-back keeps being retried until
  // the port is open again.
  lineOpen_ = false;
  if (state_ != State::Command && log)
    log("linha desligada");
  dropToCommand();
  line_.clear();
  in_.clear();
  out_.clear();
  scheduled_.clear();
}

void ModemCore::hangUp() {
  if (state_ == State::Command)
    return;
  if (log)
    log("NO CARRIER");
  // This text is due at nowMs_, so the dropDueAfter() in dropToCommand() spares it and removes
  // only later replies.
  result("NO CARRIER", 3);
  dropToCommand();
}

void ModemCore::ring() {
  if (state_ != State::Command || !lineOpen_)
    return;
  if (log)
    log("chamada do painel (RING)");
  result("RING", 2);
  state_ = State::Ringing;
  connectAtMs_ = nowMs_ + config_.ringMs;
  // With the default times RING is sent at 0 and 1000 ms. At 2000 ms the connect timer is checked
  // first and goOnline() cancels the repeat, so CONNECT comes without a third RING.
  ringAgainAtMs_ = nowMs_ + config_.ringRepeatMs;
}

// callBackAtMs_ is left armed on purpose of order: the hang-up comes before the call-back it
// announces.
void ModemCore::dropToCommand() {
  state_ = State::Command;
  deframer_.clear();
  connectAtMs_.reset();
  ringAgainAtMs_.reset();
  hangUpAtMs_.reset();
  stray_.reset();
  // The panel's end of a call that is over sends nothing more: replies still held back die
  // with the call.
  scheduled_.dropDueAfter(nowMs_);
}

void ModemCore::goOnline(bool calledBack) {
  state_ = State::Online;
  ringAgainAtMs_.reset();
  deframer_.clear();
  // The flag lets the panel's login accept a session it would otherwise answer with another
  // call-back.
  panel_.beginSession(calledBack);
}

void ModemCore::sendText(const std::string& text) {
  if (!lineOpen_)
    return;
  scheduled_.push(nowMs_, Bytes(text.begin(), text.end()));
}

void ModemCore::result(const char* verbal, int numeric) {
  if (quiet_)
    return;
  if (verbal_)
    sendText(std::string("\r\n") + verbal + "\r\n");
  else
    sendText(std::to_string(numeric) + "\r");
}

void ModemCore::runTimers() {
  if (connectAtMs_ && *connectAtMs_ <= nowMs_) {
    connectAtMs_.reset();
    if (state_ == State::Dialing && noCarrierOnDial) {
      if (log)
        log("discagem sem resposta (NO CARRIER)");
      result("NO CARRIER", 3);
      state_ = State::Command;
    } else if (state_ == State::Dialing || state_ == State::Ringing) {
      // Read before goOnline() overwrites the state.
      const bool calledBack = state_ == State::Ringing;
      // Ten bits per byte: 30 bytes/s is reported as "CONNECT 300".
      const std::string text = config_.bytesPerSecond
                                   ? "CONNECT " + std::to_string(config_.bytesPerSecond * 10)
                                   : std::string("CONNECT");
      if (log)
        log(text);
      result(text.c_str(), 1);
      goOnline(calledBack);
    }
  }
  if (ringAgainAtMs_ && *ringAgainAtMs_ <= nowMs_) {
    ringAgainAtMs_ = nowMs_ + config_.ringRepeatMs;
    if (state_ == State::Ringing)
      result("RING", 2);
  }
  if (hangUpAtMs_ && *hangUpAtMs_ <= nowMs_) {
    hangUpAtMs_.reset();
    hangUp();
  }
  if (state_ == State::Online) {
    for (auto& due : stray_.take(panel_, nowMs_)) {
      if (log)
        log("quadro não pedido por falha programada " + describePacket(due.packet));
      scheduled_.push(due.dueMs, link::frameSerial(due.packet));
    }
  }
  // While the port is closed or the modem is busy, the call is put off by 500 ms at a time.
  if (callBackAtMs_ && *callBackAtMs_ <= nowMs_) {
    if (lineOpen_ && state_ == State::Command) {
      callBackAtMs_.reset();
      ring();
    } else {
      callBackAtMs_ = nowMs_ + kCallBackRetryMs;
    }
  }
}

void ModemCore::process(std::uint8_t b) {
  if (state_ == State::Online) {
    auto packet = deframer_.feed(b);
    if (!packet)
      return;
    FaultPlan& faults = panel_.faults();
    faults.countRequest();
    // The request that meets either fault ends the call and never reaches the panel.
    if (faults.noCarrierNext || faults.closeNext) {
      faults.noCarrierNext = false;
      faults.closeNext = false;
      hangUp();
      return;
    }
    auto reply = panel_.handle(*packet);
    if (!reply)
      return;
    const std::uint64_t due = nowMs_ + reply->delayMs;
    scheduled_.pushReply(faults, due, link::frameSerial(reply->packet), floodFrame_,
                         reply->copyAfterMs);
    if (packet->size() >= 2 && (*packet)[1] == link::command::Login &&
        reply->packet[1] == link::login_answer::CallBack) {
      // Counted from the reply's due time, since hanging up discards replies not yet due. With the
      // defaults and a reply due at t, the line drops at t+1000 and rings at t+16000.
      hangUpAtMs_ = due + config_.hangUpAfterCallBackMs;
      callBackAtMs_ = *hangUpAtMs_ + config_.callBackDelayMs;
      if (log)
        log("o painel vai desligar e retornar a ligação");
    }
    return;
  }
  if (state_ != State::Command && state_ != State::Ringing)
    return;  // dialling: keys are ignored
  if (echo_)
    sendText(std::string(1, static_cast<char>(b)));
  if (b == '\r') {
    commandLine(line_);
    line_.clear();
  } else if (b != '\n' && line_.size() < kMaxCommandLine) {
    // Characters beyond the limit are dropped, but a carriage return still ends the line.
    line_ += static_cast<char>(b);
  }
}

void ModemCore::commandLine(const std::string& raw) {
  std::string line;
  for (char c : raw)
    if (c != ' ')
      line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto at = line.find("AT");
  if (at == std::string::npos)
    return;
  if (log)
    log("comando " + line.substr(at));
  const std::string cmd = line.substr(at + 2);
  // A missing digit counts as 0, so "ATE" equals "ATE0". The digit itself then falls through to
  // the default case.
  auto digitAfter = [&](std::size_t i) { return i + 1 < cmd.size() ? cmd[i + 1] : '0'; };
  for (std::size_t i = 0; i < cmd.size(); ++i) {
    const char c = cmd[i];
    switch (c) {
      // The rest of the line is the number. No OK is sent; runTimers() gives the result later.
      case 'D':
        state_ = State::Dialing;
        connectAtMs_ = nowMs_ + config_.dialDelayMs;
        if (log)
          log("discando " + cmd.substr(i + 1));
        return;
      case 'A':
        // Timers run after input in the same pass, so the call connects at once.
        if (state_ == State::Ringing)
          connectAtMs_ = nowMs_;
        return;
      case 'H':
        dropToCommand();
        break;
      case 'E':
        echo_ = digitAfter(i) != '0';
        break;
      case 'V':
        verbal_ = digitAfter(i) != '0';
        break;
      case 'Q':
        quiet_ = digitAfter(i) != '0';
        break;
      case 'Z':
        echo_ = true;
        verbal_ = true;
        quiet_ = false;
        break;
      case '&':  // &F, &D2, ...: accepted, and the letter after it is not a command
        ++i;
        break;
      case '+':  // extended commands take the rest of the line
        i = cmd.size();
        break;
      default:
        break;  // other settings (S registers, &-commands, speaker...) are accepted
    }
  }
  // One OK answers the whole line: "ATE0V1" switches two settings and gets a single result.
  result("OK", 0);
}

}  // namespace zelvox::sim
