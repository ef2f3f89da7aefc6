#pragma once

// A link engine on the simulated clock with fake channels, a recording window
// and hooks; peers are either scripted here (ScriptedPanel) or the simulator's
// cores (SimulatedPeer).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/fake_transport.h"
#include "fakes/recording_window.h"
#include "fakes/simulated_pump.h"
#include "image/config_image.h"
#include "link/bytes.h"
#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "link/panel_commands.h"
#include "link/serial_framing.h"

namespace zelvox::test {

// A poll cycle that only counts; the first call ends the start-up phase like
// the first status reply does.
struct CountingPoll final : link::PollCycle {
  bool RunPollCycle() override;
  void refreshOnlinePage() override { ++refreshes; }
  link::LinkEngine* engine = nullptr;
  int cycles = 0;
  int refreshes = 0;
  std::vector<std::int64_t> cycleTicks;
  bool endStartUp = true;
};

struct RecordingTrace final : link::LinkTrace {
  bool eventsEnabled() const override { return true; }
  bool framesEnabled() const override { return true; }
  void event(const std::string& text) override { events.push_back(text); }
  void frame(bool outgoing, std::span<const std::uint8_t> bytes,
             const std::vector<bool>& hidden) override {
    frames.push_back({outgoing, link::Bytes(bytes.begin(), bytes.end())});
    dumps.push_back({outgoing, link::frameDumpText(bytes, hidden)});
    if (onFrame) {
      onFrame(outgoing);
    }
  }
  std::function<void(bool outgoing)> onFrame;
  std::vector<std::string> events;
  std::vector<std::pair<bool, link::Bytes>> frames;
  // The frames as the trace prints them.
  std::vector<std::pair<bool, std::string>> dumps;
};

struct EngineRig {
  EngineRig();
  // Makes the engine and runs InitModem (the start sequence's part of it).
  void start();

  fakes::SimulatedPump pump;
  fakes::FakeTransport serial{pump, fakes::FakeTransport::Kind::Serial};
  fakes::FakeTransport tcp{pump, fakes::FakeTransport::Kind::Tcp};
  fakes::RecordingWindow window;
  fakes::RecordingHooks hooks;
  RecordingTrace trace;
  CountingPoll poll;
  link::LinkSettings settings;
  std::vector<std::string> noModemNotices;  // devices whose "no modem" notice was stored
  std::string localIp = "127.0.0.1";
  image::ConfigImage image;
  std::unique_ptr<link::LinkEngine> engine;
  std::unique_ptr<link::BlockTransfers> transfers;

  // The connect command as the user clicks it, with this dialog answer.
  void connect(const link::ConnectRequest& request);
  link::LinkEngine& e() { return *engine; }
};

link::ConnectRequest viaAddress(std::string address = "127.0.0.1");
link::ConnectRequest viaAccount(std::string account = "1B2C");
link::ConnectRequest viaPhone(std::string number = "5551234");

// A reply packet with its checksum: L, code, data, CRC.
link::Bytes packet(std::uint8_t code, link::ByteView data = {});

// A panel answering from a script, on a TCP (data frames) or modem (AT dialogue
// and STX/ETX) channel. answer() gets each request packet (with its checksum)
// and returns the reply packet, or nullopt for no reply.
class ScriptedPanel {
 public:
  ScriptedPanel(fakes::SimulatedPump& pump, fakes::FakeTransport& channel, bool modem);

  std::function<std::optional<link::Bytes>(const link::Bytes& request)> answer;
  std::int64_t replyDelayMs = 30;
  bool answerModemCommands = true;
  bool answerDial = true;                           // false: the number never answers
  std::string connectLine = "\r\nCONNECT 300\r\n";  // the modem's answer to the dial
  // The panel calls (modem): the modem's text (its RING and CONNECT lines), then packets.
  void call(const std::string& modemText);
  // Sends one more packet to the program, framed for the channel, after delayMs: a duplicate,
  // a late or a stray answer.
  void send(const link::Bytes& packet, std::int64_t delayMs);
  std::vector<link::Bytes> requests;
  std::vector<std::int64_t> requestTicks;  // pump tick count when each request arrived

  // The receiver program's answers on the account route: the opening request
  // and, per medium letter, the query and attach results (nullopt: no answer).
  bool receiver = false;
  bool answerOpening = true;
  std::function<std::optional<std::uint8_t>(std::uint8_t type, std::uint8_t medium)> control;
  std::vector<link::Bytes> controlFrames;

 private:
  void received(std::span<const std::uint8_t> bytes);
  void handle(const link::Bytes& request);
  fakes::SimulatedPump& pump_;
  fakes::FakeTransport& channel_;
  bool modem_;
  std::string text_;
  link::SerialDeframer deframer_;
  bool online_ = false;
};

// Panel memory behind a ScriptedPanel: answers block reads and writes (echoing
// the address from firmware 0x16 on, 00 00 before), and ping, login, logout.
struct MemoryPanel {
  MemoryPanel();
  std::optional<link::Bytes> answer(const link::Bytes& request);
  std::array<std::uint8_t, 8192> memory{};
  std::uint8_t firmware = 0x16;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> reads;  // address, count
  std::vector<link::Bytes> writes;                            // whole requests
};

// How many of the 10^6 six-digit codes, put as three digit pairs at offset `at` of `packet`
// (with its checksum, which is computed anew), give a frame whose trace dump could be `dump`
// ("**" stands for any byte). The whole space when the dump gives the code away in no way.
std::size_t codesMatchingDump(const link::Bytes& packet, std::size_t at, bool tcp,
                              const std::string& dump);

// A panel that answers ping, login ('P') and logout, and nothing else unless told.
std::optional<link::Bytes> basicAnswer(const link::Bytes& request, std::uint8_t loginLetter = 'P');

// A connected session with a memory panel behind a scripted channel.
struct TransferRig {
  explicit TransferRig(bool modem, std::string media = "") : modemRoute(modem) {
    if (modem) {
      rig.settings.modemDisabled = "0";
    }
    panel = std::make_unique<ScriptedPanel>(rig.pump, modem ? rig.serial : rig.tcp, modem);
    panel->answer = [this](const link::Bytes& r) -> std::optional<link::Bytes> {
      if (drop && drop(r)) {
        return std::nullopt;
      }
      return memory.answer(r);
    };
    if (!media.empty()) {
      panel->receiver = true;
      panel->control = [media](std::uint8_t, std::uint8_t m) -> std::optional<std::uint8_t> {
        return media.find(static_cast<char>(m)) != std::string::npos ? 1 : 0;
      };
    }
    rig.start();
    rig.connect(modem ? viaPhone() : !media.empty() ? viaAccount() : viaAddress());
    EXPECT_TRUE(rig.e().session().Connected);
    rig.e().SetPanelIdentity(0x10, memory.firmware);
    rig.pump.runFor(300);
  }
  // The panel answers from its memory; what becomes of each block read's answer (given the
  // request, its address and the memory's reply) `reads` decides: what it returns is sent.
  using BlockReadAnswer = std::function<std::optional<link::Bytes>(
      const link::Bytes& request, std::uint16_t address, link::Bytes reply)>;
  void answerBlockReads(BlockReadAnswer reads) {
    panel->answer = [this,
                     reads = std::move(reads)](const link::Bytes& r) -> std::optional<link::Bytes> {
      auto reply = memory.answer(r);
      if (!reply || r[1] != link::command::MemoryRead) {
        return reply;
      }
      return reads(r, link::requestAddress(r), std::move(*reply));
    };
  }
  std::vector<link::Bytes> requestsWith(std::uint8_t code) const {
    std::vector<link::Bytes> out;
    for (const auto& r : panel->requests) {
      if (r[1] == code) {
        out.push_back(r);
      }
    }
    return out;
  }
  bool modemRoute;
  EngineRig rig;
  MemoryPanel memory;
  std::unique_ptr<ScriptedPanel> panel;
  std::function<bool(const link::Bytes&)> drop;
};

}  // namespace zelvox::test
