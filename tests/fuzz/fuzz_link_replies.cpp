// A configuration download, a configuration upload and an events download through the link
// engine, over a fake TCP channel or a 300-baud modem line on the simulated clock (the input's
// first byte chooses), against a panel whose answers the fuzzer's bytes shape: dropped, sent
// twice (the copy right behind, in the same write, or lagging behind later answers), held past
// the time-out, held back until some later request, corrupted, split, merged with a packet
// nobody asked for, and interleaved with such packets (at a high rate on some inputs); a write
// request may be lost before the panel takes it, and half of the panels answer every write
// alike; up to four answers are held at once and released in any order, and on half of the
// lines strays are copies of recent answers of other requests. Whatever happens, a download that
// reports success has stored exactly the panel's memory, and an upload that reports success has
// left the panel's memory equal to the image sent.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fakes/fake_transport.h"
#include "fakes/recording_window.h"
#include "fakes/reply_packet.h"
#include "fakes/simulated_pump.h"
#include "image/config_image.h"
#include "link/checksum.h"
#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "link/engine/link_trace.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"
#include "link/serial_framing.h"

namespace {

using namespace zelvox;
using link::Bytes;

// The fuzzer's input, read one byte at a time; zeros once it is used up (every answer then
// goes out as it should).
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool usedUp() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The panel behind a TCP connection, or behind a modem that answers the program's commands
// and connects at once when dialled.
//
// Every fault leaves a trace the link can see: a packet nobody asked for (a stray, a copy of a
// recent answer) never stands alone in the place of a lost answer, since nothing on the line
// could then tell it from the panel's answer (a panel whose block holds those bytes sends the
// same). While such a packet is on its way, the next request is answered.
class FuzzPanel {
 public:
  FuzzPanel(fakes::FakeTransport& channel, bool modem, const fakes::SimulatedPump& pump,
            Script& script)
      : channel_(channel), modem_(modem), pump_(pump), script_(script) {
    for (std::size_t a = 0; a < memory.size(); ++a) {
      memory[a] = static_cast<std::uint8_t>(a * 7 + a / 251);
    }
    channel_.onWrite = [this](std::span<const std::uint8_t> bytes) { received(bytes); };
  }

  std::array<std::uint8_t, 8192> memory{};
  std::uint8_t firmware = 0x16;  // from 0x16 on a write's answer echoes its address
  // Requests after which one stray copy of a recent answer follows each answer (0: none);
  // only while the input lasts.
  int strayEvery = 0;
  // Strays that are copies of recent answers of other requests, not only ping answers.
  bool otherAnswers = false;
  // Answers held back at once (case 9), released in any order.
  std::size_t mostHeld = 1;

 private:
  static constexpr int kCases = 16;
  static constexpr std::int64_t kAnswerMs = 20;   // a prompt answer's delay
  static constexpr std::int64_t kPromptMs = 100;  // an answer due later than this is late
  static constexpr std::int64_t kModemBufferMs = 1'000;

  std::optional<Bytes> answer(const Bytes& r, bool applyWrite) {
    if (r.size() < 4) {
      return std::nullopt;
    }
    switch (r[1]) {
      case link::command::Ping:
        return fakes::replyPacket(0x90);
      case link::command::Login:
        return fakes::replyPacket('P');
      case link::command::TroubleRequest:
        return fakes::replyPacket(0x94, Bytes(15, 0));
      case link::command::Logout:
        return fakes::replyPacket(0x95);
      case link::command::MemoryRead: {
        if (r.size() < 7) {
          return std::nullopt;
        }
        const std::size_t address = static_cast<std::size_t>(r[2] << 8 | r[3]);
        const std::size_t n = r[4];
        if (address + n > memory.size()) {
          return std::nullopt;
        }
        return fakes::replyPacket(0x92, std::span<const std::uint8_t>(memory).subspan(address, n));
      }
      case link::command::MemoryWrite: {
        // Address, count n, n + 1 bytes (the byte after the block rides along), checksum.
        if (r.size() < 8 || r.size() != r[0] + 3u || r.size() != r[4] + 8u) {
          return std::nullopt;
        }
        const std::size_t address = static_cast<std::size_t>(r[2] << 8 | r[3]);
        const std::size_t n = r[4];
        if (address + n > memory.size()) {
          return std::nullopt;
        }
        if (applyWrite) {
          std::copy_n(r.begin() + 5, n, memory.begin() + static_cast<std::ptrdiff_t>(address));
        }
        const Bytes echo = firmware >= 0x16 ? Bytes{r[2], r[3]} : Bytes{0, 0};
        return fakes::replyPacket(0x93, echo);
      }
      default:
        return std::nullopt;  // polls are not answered
    }
  }

  // On the modem line, paced at 30 bytes a second, a reply starts delayMs after the line is
  // free (the request, or the reply before, is through). The panel answers its requests in
  // the order they came (an answer held back is sent when it is released): on TCP too, an
  // answer never overtakes the one before. With `extra` the write also carries a packet nobody
  // asked for, or a copy: the next request is answered while it may still come.
  void send(const Bytes& frame, std::int64_t delayMs, bool extra = false) {
    const std::int64_t earliest = modem_ ? 0 : lastAnswerAtMs_ - pump_.nowMs();
    const std::int64_t delay = std::max(delayMs, earliest);
    lastAnswerAtMs_ = channel_.reply(frame, delay);
    if (delay > kPromptMs) {
      lateUntilMs_ = std::max(lateUntilMs_, lastAnswerAtMs_);
    }
    if (extra) {
      extraUntilMs_ = std::max(extraUntilMs_, lastAnswerAtMs_);
    }
  }
  // Only a packet nobody asked for, or a copy: on TCP it keeps no order with the answers. None
  // while an answer is late: the extra packet could stand in for it, and what then showed it
  // (the late answer) might come only after the block was stored. On the modem line a
  // modem's buffer holds about a second of them; more are lost (queued without end, they
  // would hold every request up behind them for hours).
  void sendExtra(const Bytes& frame, std::int64_t delayMs) {
    if (lateUntilMs_ > pump_.nowMs() ||
        (modem_ && extraUntilMs_ > pump_.nowMs() + kModemBufferMs)) {
      return;
    }
    extraUntilMs_ = std::max(extraUntilMs_, channel_.reply(frame, delayMs));
  }

  Bytes framed(const Bytes& packet) const {
    return modem_ ? link::frameSerial(packet) : *link::buildDataFrame(packet);
  }

  // A recent answer (any of the last few, `pick` chooses), or a ping's answer when none. Not
  // one older than a held answer can be: a line replays what it holds, and the link assumes no
  // answer comes over a minute late.
  Bytes recentAnswer(std::int64_t pick) {
    while (!recent_.empty() && pump_.nowMs() - recent_.front().atMs > kLongestHoldMs) {
      recent_.pop_front();
    }
    if (recent_.empty() || !otherAnswers) {
      return framed(fakes::replyPacket(0x90));
    }
    return recent_[static_cast<std::size_t>(pick) % recent_.size()].wire;
  }

  void received(std::span<const std::uint8_t> bytes) {
    if (!modem_) {
      const auto frame = link::parseRelayFrame(bytes);
      if (frame && frame->isData()) {
        handle(frame->body);
      }
      return;
    }
    for (const std::uint8_t b : bytes) {
      if (online_) {
        if (auto packet = deframer_.feed(b)) {
          handle(*packet);
        }
        continue;
      }
      modemText_.push_back(static_cast<char>(b));
      if (b != '\r') {
        continue;
      }
      if (modemText_.starts_with("ATD")) {
        online_ = true;
        channel_.replyText("\r\nCONNECT 300\r\n", 500);
      } else if (modemText_.starts_with("AT")) {
        channel_.replyText("\r\nOK\r\n", 20);
      }
      modemText_.clear();
    }
  }

  void handle(const Bytes& request) {
    if (request.size() < 4) {
      return;
    }
    std::uint8_t op = script_.next();
    const std::int64_t d = script_.next();
    // A packet nobody asked for may still come after this request went out: this request's
    // answer comes (see the class comment).
    constexpr std::int64_t kExtraMarginMs = 200;
    const bool extraOnItsWay = pump_.nowMs() <= extraUntilMs_ + kExtraMarginMs;
    const bool write = request[1] == link::command::MemoryWrite;
    // A write request lost on the way is not taken by the panel.
    const bool requestLost = write && op % kCases == 1 && d % 2 == 1 && !extraOnItsWay;
    const auto reply = answer(request, !requestLost);
    if (traced_) {
      std::fprintf(
          stderr, "%8lld panel: request %02X %02X %02X, case %d, d %lld%s%s%s\n",
          static_cast<long long>(pump_.nowMs()), request[1], request.size() > 2 ? request[2] : 0,
          request.size() > 3 ? request[3] : 0, op % kCases, static_cast<long long>(d),
          held_.empty() ? "" : (", answers held: " + std::to_string(held_.size())).c_str(),
          extraOnItsWay ? ", an extra packet on its way" : "", requestLost ? ", request lost" : "");
    }
    if (!reply) {
      return;
    }
    Bytes wire = framed(*reply);
    // The link's time-out: 2 s on the modem, 4 s on TCP.
    const std::int64_t timeoutMs = modem_ ? 2'000 : 4'000;
    // Answers held back past every wait come, in the order their holds run out, as this
    // request's answer would (unless older than kLongestHoldMs: then they never come); this
    // one's own answer follows them or is lost.
    bool released = false;
    for (auto it = held_.begin(); it != held_.end();) {
      if (--it->forRequests > 0) {
        ++it;
        continue;
      }
      if (pump_.nowMs() - it->atMs <= kLongestHoldMs) {
        send(it->wire, kAnswerMs);
        released = true;
      }
      it = held_.erase(it);
    }
    if (released && d % 2 && !extraOnItsWay) {
      return;
    }
    if (extraOnItsWay) {
      op = 0;  // the answer as it should come: neither lost, held, damaged nor late
    }
    recent_.push_back({wire, pump_.nowMs()});
    if (recent_.size() > kRecentAnswers) {
      recent_.pop_front();
    }
    ++requests_;
    if (strayEvery > 0 && !script_.usedUp() && requests_ % strayEvery == 0) {
      // The shape of a line that keeps repeating older answers: a copy of a recent one (often
      // of another block) somewhere within the next two and a half seconds.
      sendExtra(recentAnswer(d / 3), kAnswerMs + 10 * d);
    }
    switch (op % kCases) {
      case 1:  // lost (for a write: its answer, or with d odd the request itself)
        return;
      case 2:  // twice, the copy right behind
        send(wire, kAnswerMs);
        sendExtra(wire, kAnswerMs);
        return;
      case 3:  // later than the time-out, by less than two seconds
        send(wire, timeoutMs + 7 * d);
        return;
      case 4: {  // one byte damaged
        wire[(static_cast<std::size_t>(d) * 7) % wire.size()] ^= static_cast<std::uint8_t>(1 + d);
        send(wire, kAnswerMs);
        return;
      }
      case 5: {  // in two writes
        const auto half = static_cast<std::ptrdiff_t>(1 + d % (wire.size() - 1));
        send(Bytes(wire.begin(), wire.begin() + half), kAnswerMs);
        send(Bytes(wire.begin() + half, wire.end()), kAnswerMs + d);
        return;
      }
      case 6: {  // merged in one write with a packet nobody asked for or a recent answer
        const Bytes stray = d % 4 < 2 ? framed(fakes::replyPacket(0x90)) : recentAnswer(d / 4);
        if (d % 2) {
          wire.insert(wire.end(), stray.begin(), stray.end());
        } else {
          wire.insert(wire.begin(), stray.begin(), stray.end());
        }
        send(wire, kAnswerMs, true);
        return;
      }
      case 7:  // a packet nobody asked for, before or after the answer
        sendExtra(framed(fakes::replyPacket(0x90)), d % 2 ? kAnswerMs - 10 : kAnswerMs + d);
        send(wire, kAnswerMs);
        return;
      case 8:  // slow
        send(wire, kAnswerMs + 10 * d);
        return;
      case 9:  // held back until one to eight requests later, however long that takes
        if (held_.size() < mostHeld) {
          held_.push_back({wire, 1 + static_cast<int>(d % 8), pump_.nowMs()});
          return;
        }
        send(wire, kAnswerMs);
        return;
      case 10: {  // twice in one write, as a line that repeats every answer sends it
        Bytes twice = wire;
        twice.insert(twice.end(), wire.begin(), wire.end());
        send(twice, kAnswerMs, true);
        return;
      }
      case 11:  // the copy up to 2.5 s behind, also behind later answers
        send(wire, kAnswerMs);
        sendExtra(wire, kAnswerMs + 10 * d);
        return;
      case 12:  // the answer, and a copy of a recent one (of any request) up to 2.5 s later
        send(wire, kAnswerMs);
        sendExtra(recentAnswer(d / 5), kAnswerMs + 10 * d);
        return;
      case 13:  // a copy of a recent answer first, then the answer
        sendExtra(recentAnswer(d), kAnswerMs);
        send(wire, kAnswerMs + d % 40);
        return;
      case 14: {  // a burst of copies of recent answers around the answer
        const std::int64_t n = 2 + d % 3;
        for (std::int64_t k = 0; k < n; ++k) {
          sendExtra(recentAnswer(d / 3 + k), kAnswerMs + (d * (k + 1)) % 900);
        }
        send(wire, kAnswerMs + d % 60);
        return;
      }
      default:
        send(wire, kAnswerMs);
        return;
    }
  }

  fakes::FakeTransport& channel_;
  bool modem_;
  bool online_ = false;  // the modem connected the call: packets from now on
  std::string modemText_;
  link::SerialDeframer deframer_;
  const fakes::SimulatedPump& pump_;
  Script& script_;
  // The link watches for the late answers of a block for a minute (its owed answers).
  static constexpr std::int64_t kLongestHoldMs = 50'000;
  struct Held {
    Bytes wire;
    int forRequests = 0;  // released with the answer of the request this many requests on
    std::int64_t atMs = 0;
  };
  std::vector<Held> held_;
  static constexpr std::size_t kRecentAnswers = 8;
  struct RecentAnswer {
    Bytes wire;
    std::int64_t atMs = 0;  // when the request it answers came
  };
  std::deque<RecentAnswer> recent_;  // the last answers as framed, newest last
  std::int64_t extraUntilMs_ = -1;   // when the last packet nobody asked for is through
  std::int64_t lastAnswerAtMs_ = 0;  // when the last answer is through
  std::int64_t lateUntilMs_ = 0;     // when the last answer that comes late is through
  std::int64_t requests_ = 0;
  bool traced_ = std::getenv("ZELVOX_FUZZ_TRACE") != nullptr;
};

// With ZELVOX_FUZZ_TRACE set, the link's events and what the panel does with each request go to
// standard error with the simulated time (to read a finding).
struct StderrTrace final : link::LinkTrace {
  explicit StderrTrace(const fakes::SimulatedPump& pump) : pump(pump) {}
  const fakes::SimulatedPump& pump;
  bool on = std::getenv("ZELVOX_FUZZ_TRACE") != nullptr;
  bool eventsEnabled() const override { return on; }
  bool framesEnabled() const override { return on; }
  void event(const std::string& text) override {
    std::fprintf(stderr, "%8lld %s\n", static_cast<long long>(pump.nowMs()), text.c_str());
  }
  void frame(bool outgoing, std::span<const std::uint8_t> bytes,
             const std::vector<bool>&) override {
    std::fprintf(stderr, "%8lld %s", static_cast<long long>(pump.nowMs()), outgoing ? ">>" : "<<");
    for (std::uint8_t b : bytes) {
      std::fprintf(stderr, " %02X", b);
    }
    std::fprintf(stderr, "\n");
  }
};

bool same(const link::BlockTransfers& t, const FuzzPanel& panel, std::size_t from,
          std::size_t length) {
  for (std::size_t a = from; a < from + length; ++a) {
    if (t.mirror(a) != panel.memory[a]) {
      if (std::getenv("ZELVOX_FUZZ_TRACE") != nullptr) {
        std::fprintf(stderr, "stored %02X at %zu, the panel holds %02X\n", t.mirror(a), a,
                     panel.memory[a]);
      }
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  fakes::SimulatedPump pump;
  pump.setLimitMs(6LL * 3600 * 1000);
  fakes::FakeTransport serial(pump, fakes::FakeTransport::Kind::Serial);
  fakes::FakeTransport tcp(pump, fakes::FakeTransport::Kind::Tcp);
  fakes::RecordingWindow window;
  fakes::RecordingHooks hooks;
  StderrTrace trace(pump);
  image::ConfigImage image;
  // One input in four goes over the modem (its executions take several times as long).
  const bool modem = script.next() % 4 == 0;
  serial.bytesPerSecond = 30;
  FuzzPanel panel(modem ? serial : tcp, modem, pump, script);
  // One input in four has a line that repeats older answers at a high rate.
  const std::uint8_t strays = script.next();
  panel.strayEvery = strays % 4 == 0 ? 1 + strays / 4 % 3 : 0;
  // Half of the panels answer every write alike (no address echoed).
  panel.firmware = script.next() % 2 ? 0x15 : 0x16;
  // Half of the lines repeat answers of other requests as strays; up to four answers are held
  // at once. The environment can force both (ZELVOX_FUZZ_OTHER_ANSWERS=1, ZELVOX_FUZZ_HELD=N)
  // to search one shape.
  const std::uint8_t shape = script.next();
  panel.otherAnswers = std::getenv("ZELVOX_FUZZ_OTHER_ANSWERS") != nullptr || shape % 2 == 1;
  const char* held = std::getenv("ZELVOX_FUZZ_HELD");
  panel.mostHeld = held != nullptr ? std::max<std::size_t>(1, std::strtoul(held, nullptr, 10))
                                   : 1 + shape / 2 % 4;
  link::LinkSettings settings;
  settings.modemDisabled = modem ? "0" : "1";
  settings.portName = "COM1";
  settings.portDevice = "/dev/ttyS0";
  link::LinkEngine engine(link::LinkEngine::Dependencies{
      pump, serial, tcp, window, trace, [&] { return settings; }, [] { return std::string(); }});
  link::BlockTransfers transfers(engine, hooks, image);
  pump.setTickHandler([&] { engine.OnlineTimerTimer(); });
  engine.InitModem();
  link::ConnectRequest request;
  if (modem) {
    request.route = link::ConnectRoute::Phone;
    request.phoneNumber = "5551234";
  } else {
    request.route = link::ConnectRoute::Address;
    request.address = "127.0.0.1";
  }
  request.password = "502413";
  window.connectAnswers.push_back(request);
  engine.CallPanelExecute();
  if (!engine.session().Connected) {
    return 0;
  }
  // What stands in the program's copy before a transfer must not pass for the panel's.
  for (std::size_t a = 0; a < image::kPanelMemorySize; ++a) {
    transfers.setMirror(a, static_cast<std::uint8_t>(~panel.memory[a]));
  }
  engine.SetPanelIdentity(engine.session().PanelModel, panel.firmware);
  hooks.model = script.next() % 4;
  const bool network = hooks.model == 3;
  if (transfers.ConfigDownloadExecute()) {
    if (trace.on) {
      std::fprintf(stderr, "configuration downloaded\n");
    }
    if (!same(transfers, panel, 0, 699) || (network && !same(transfers, panel, 1024, 470))) {
      std::abort();
    }
  }
  if (engine.session().Connected && script.next() % 2 == 0) {
    // A few bytes changed, as the editors would, and the image sent: the panel holds it
    // afterwards, or the upload failed.
    for (int k = script.next() % 5; k > 0; --k) {
      const std::size_t at = static_cast<std::size_t>(script.next() << 8 | script.next());
      const std::size_t address = network && at % 2 ? 1024 + at % 470 : at % 699;
      transfers.setMirror(address, script.next());
    }
    if (transfers.ConfigUploadExecute()) {
      if (trace.on) {
        std::fprintf(stderr, "configuration uploaded\n");
      }
      if (!same(transfers, panel, 0, 699) || (network && !same(transfers, panel, 1024, 470))) {
        std::abort();
      }
    }
  }
  if (engine.session().Connected && transfers.EventsDownloadExecute()) {
    if (hooks.eventRings.size() != 1 || !same(transfers, panel, 6144, 2048) ||
        hooks.nextSlotBytes[0] != panel.memory[1021]) {
      std::abort();
    }
  }
  return 0;
}
