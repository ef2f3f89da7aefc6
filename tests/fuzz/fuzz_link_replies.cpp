// A configuration download and an events download through the link engine, over a fake TCP
// channel or a 300-baud modem line on the simulated clock (the input's first byte chooses),
// against a panel whose answers the fuzzer's bytes shape:
// dropped, sent twice (the copy right behind, in the same write, or lagging behind later
// answers), held past the time-out (by less than two seconds), held until a later request (up
// to 50 seconds), corrupted, split, merged with a packet nobody asked for, and interleaved
// with such packets. Whatever happens, a transfer that reports success has stored exactly the
// panel's memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The panel behind a TCP connection, or behind a modem that answers the program's commands
// and connects at once when dialled.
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
  std::function<bool()> lineKnownToRepeat;

 private:
  std::optional<Bytes> answer(const Bytes& r) {
    if (r.size() < 4) {
      return std::nullopt;
    }
    switch (r[1]) {
      case 0x10:
        return fakes::replyPacket(0x90);
      case 0x11:
        return fakes::replyPacket('P');
      case 0x15:
        return fakes::replyPacket(0x95);
      case 0x12: {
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
      default:
        return std::nullopt;  // polls are not answered
    }
  }

  // On the modem line, paced at 30 bytes a second, a reply starts delayMs after the line is
  // free (the request, or the reply before, is through).
  void send(const Bytes& frame, std::int64_t delayMs) { channel_.reply(frame, delayMs); }

  Bytes framed(const Bytes& packet) const {
    return modem_ ? link::frameSerial(packet) : *link::buildDataFrame(packet);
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
    const auto reply = answer(request);
    if (!reply) {
      return;
    }
    Bytes wire = framed(*reply);
    const std::uint8_t op = script_.next();
    const std::int64_t d = script_.next();
    if (traced_) {
      std::fprintf(stderr, "%8lld panel: request %02X %02X %02X, case %d, d %lld%s\n",
                   static_cast<long long>(pump_.nowMs()), request[1],
                   request.size() > 2 ? request[2] : 0, request.size() > 3 ? request[3] : 0,
                   op % 13, static_cast<long long>(d), held_ ? ", an answer held" : "");
    }
    constexpr std::int64_t kAnswerMs = 20;
    // The link's time-out: 2 s on the modem, 4 s on TCP.
    const std::int64_t timeoutMs = modem_ ? 2'000 : 4'000;
    if (held_ && --heldFor_ == 0) {
      // An answer held back past every wait comes as this request's answer would (unless it
      // is older than kLongestHoldMs: then it never comes); this one's own answer follows it or
      // is lost.
      if (pump_.nowMs() - heldAtMs_ <= kLongestHoldMs) {
        send(*held_, kAnswerMs);
      }
      held_.reset();
      if (d % 2) {
        return;
      }
    }
    switch (op % 13) {
      case 1:  // lost
        return;
      case 2:  // twice, the copy right behind
        send(wire, kAnswerMs);
        send(wire, kAnswerMs);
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
      case 6: {  // merged in one write with a packet nobody asked for
        const Bytes stray = framed(fakes::replyPacket(0x90));
        if (d % 2) {
          wire.insert(wire.end(), stray.begin(), stray.end());
        } else {
          wire.insert(wire.begin(), stray.begin(), stray.end());
        }
        send(wire, kAnswerMs);
        return;
      }
      case 7:  // a packet nobody asked for, before or after the answer
        send(framed(fakes::replyPacket(0x90)), d % 2 ? kAnswerMs - 10 : kAnswerMs + d);
        send(wire, kAnswerMs);
        return;
      case 8:  // slow
        send(wire, kAnswerMs + 10 * d);
        return;
      case 9:  // held back until one to four requests later, however long that takes
        if (!held_) {
          held_ = wire;
          heldFor_ = 1 + static_cast<int>(d % 4);
          heldAtMs_ = pump_.nowMs();
          return;
        }
        send(wire, kAnswerMs);
        return;
      case 10: {  // twice in one write, as a line that repeats every answer sends it
        Bytes twice = wire;
        twice.insert(twice.end(), wire.begin(), wire.end());
        send(twice, kAnswerMs);
        return;
      }
      case 11:
        // Once the link has seen this line repeat an answer: the copy up to 2.5 s behind,
        // also behind later answers. (A copy later than the next request on a line that never
        // repeated an answer before, with that request's answer lost, cannot be told from that
        // answer: until then the copy comes right behind.)
        send(wire, kAnswerMs);
        send(wire, kAnswerMs + (lineKnownToRepeat && lineKnownToRepeat() ? 10 * d : 0));
        return;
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
  std::optional<Bytes> held_;  // an answer held back for heldFor_ more requests
  int heldFor_ = 0;
  std::int64_t heldAtMs_ = 0;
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
  link::LinkSettings settings;
  settings.modemDisabled = modem ? "0" : "1";
  settings.portName = "COM1";
  settings.portDevice = "/dev/ttyS0";
  link::LinkEngine engine(link::LinkEngine::Dependencies{
      pump, serial, tcp, window, trace, [&] { return settings; }, [] { return std::string(); }});
  link::BlockTransfers transfers(engine, hooks, image);
  panel.lineKnownToRepeat = [&] { return engine.duplicatingLine(); };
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
  hooks.model = script.next() % 4;
  if (transfers.ConfigDownloadExecute()) {
    if (trace.on) {
      std::fprintf(stderr, "configuration downloaded\n");
    }
    if (!same(transfers, panel, 0, 699) ||
        (hooks.model == 3 && !same(transfers, panel, 1024, 470))) {
      std::abort();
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
