#include "engine_rig.h"

#include <sstream>

#include "fakes/reply_packet.h"
#include "image/codecs.h"
#include "link/checksum.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"

namespace zelvox::test {

// Stands in for the real poll cycle and logs the tick of each call, or 0 while no engine is
// attached. With endStartUp set it moves the session from phase 12 to 13 itself.
bool CountingPoll::RunPollCycle() {
  ++cycles;
  cycleTicks.push_back(engine ? engine->tickCount() : 0);
  if (engine && endStartUp && engine->counters().SessionPhase == 12) {
    engine->counters().SessionPhase = 13;
  }
  if (engine) {
    engine->counters().PollTicks = 0;
  }
  return true;
}

EngineRig::EngineRig() {
  settings.modemDisabled = "1";
  settings.portName = "COM1";
  settings.portDevice = "/dev/ttyS0";
}

// Handlers and the poll cycle are attached before InitModem, so they are in place for whatever it
// triggers. The engine gets settings through a callback that copies them on each call, so later
// changes by a test are seen. The callbacks hold this, so the rig must stay where it is.
void EngineRig::start() {
  engine = std::make_unique<link::LinkEngine>(link::LinkEngine::Dependencies{
      pump, serial, tcp, window, trace, [this] { return settings; }, [this] { return localIp; }});
  transfers = std::make_unique<link::BlockTransfers>(*engine, hooks, image);
  // The settings file keeps the device whose "no modem" notice was shown.
  engine->setNoModemNoticeStore([this](const std::string& device) {
    settings.noModemNoticePort = device;
    noModemNotices.push_back(device);
  });
  poll.engine = engine.get();
  engine->setPollCycle(&poll);
  pump.setTickHandler([this] { engine->OnlineTimerTimer(); });
  engine->InitModem();
}

void EngineRig::connect(const link::ConnectRequest& request) {
  // Queued first, so that the answer is waiting when the call below asks for it.
  window.connectAnswers.push_back(request);
  engine->CallPanelExecute();
}

link::ConnectRequest viaAddress(std::string address) {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Address;
  r.address = std::move(address);
  r.password = "502413";
  return r;
}

link::ConnectRequest viaAccount(std::string account) {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Account;
  r.account = std::move(account);
  r.password = "502413";
  return r;
}

link::ConnectRequest viaPhone(std::string number) {
  link::ConnectRequest r;
  r.route = link::ConnectRoute::Phone;
  r.phoneNumber = std::move(number);
  r.password = "502413";
  return r;
}

link::Bytes packet(std::uint8_t code, link::ByteView data) {
  return fakes::replyPacket(code, data);
}

MemoryPanel::MemoryPanel() {
  for (std::size_t i = 0; i < memory.size(); ++i) {
    // 7 * 256 is a multiple of 256, so without i / 256 each 256-byte page would be the same and a
    // read from the wrong page would pass. With it, byte 0 is 0 and byte 256 is 1.
    memory[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
  }
}

std::optional<link::Bytes> MemoryPanel::answer(const link::Bytes& r) {
  // Tested before the length check, since this request may be shorter than the five bytes that a
  // memory command needs for its address and count.
  if (r.size() > 1 && r[1] == link::command::TroubleRequest) {
    return packet(0x94, link::Bytes(15, 0));  // no trouble
  }
  if (r.size() < 5) {
    return basicAnswer(r);
  }
  const auto address = static_cast<std::uint16_t>(r[2] << 8 | r[3]);
  const std::uint8_t n = r[4];
  if (r[1] == link::command::MemoryRead) {
    reads.emplace_back(address, n);
    return packet(0x92, link::ByteView(memory).subspan(address, n));
  }
  if (r[1] == link::command::MemoryWrite || r[1] == link::command::EventCodeWrite) {
    writes.push_back(r);
    for (std::size_t k = 0; k < n; ++k) {
      memory[address + k] = r[5 + k];
    }
    // From firmware 0x16 on, the answer to a write repeats the address; below that, both bytes are
    // 0.
    const bool echo = firmware >= 0x16;
    const std::uint8_t e[] = {echo ? r[2] : std::uint8_t{0}, echo ? r[3] : std::uint8_t{0}};
    return packet(static_cast<std::uint8_t>(r[1] | 0x80), e);
  }
  return basicAnswer(r);
}

std::optional<link::Bytes> basicAnswer(const link::Bytes& request, std::uint8_t loginLetter) {
  switch (request[1]) {
    case link::command::Ping:
      return packet(0x90);
    case link::command::Login:
      return packet(loginLetter);
    case link::command::Logout:
      return packet(0x95);
    default:
      return std::nullopt;
  }
}

ScriptedPanel::ScriptedPanel(fakes::SimulatedPump& pump, fakes::FakeTransport& channel, bool modem)
    : pump_(pump), channel_(channel), modem_(modem) {
  answer = [](const link::Bytes& r) { return basicAnswer(r); };
  channel_.onWrite = [this](std::span<const std::uint8_t> b) { received(b); };
  // A reopened channel starts in command mode, without half a command line or half a packet from
  // the last connection.
  channel_.onOpen = [this](const link::Endpoint&) {
    online_ = false;
    text_.clear();
    deframer_.clear();
  };
}

void ScriptedPanel::received(std::span<const std::uint8_t> bytes) {
  if (!modem_) {
    const auto frame = link::parseRelayFrame(bytes);
    if (!frame) {
      return;
    }
    if (frame->isData()) {
      handle(frame->body);
      return;
    }
    // Logged before the receiver check, so a test can see control frames that get no answer.
    controlFrames.emplace_back(bytes.begin(), bytes.end());
    if (!receiver) {
      return;
    }
    if (frame->type == link::kOpeningRequestType) {
      if (answerOpening) {
        const std::uint8_t one[] = {0x01};
        channel_.reply(*link::buildControlFrame(link::kOpeningRequestType, one), replyDelayMs);
      }
      return;
    }
    if (control && !frame->body.empty()) {
      if (const auto result = control(frame->type, frame->body[0])) {
        const std::uint8_t r[] = {*result};
        channel_.reply(*link::buildControlFrame(frame->type, r), replyDelayMs);
      }
    }
    return;
  }
  for (std::uint8_t b : bytes) {
    if (!online_) {
      text_.push_back(static_cast<char>(b));
      if (b == '\r') {
        const std::string line = text_;
        text_.clear();
        if (!answerModemCommands) {
          continue;
        }
        // Must come before the AT test, which a dial command would also match.
        if (line.starts_with("ATD")) {
          if (!answerDial) {
            continue;
          }
          // Online from the carriage return on, although the connect text arrives 500 ms later:
          // bytes sent in between already count as packet data.
          online_ = true;
          channel_.replyText(connectLine, 500);
        } else if (line.starts_with("AT")) {
          channel_.replyText("\r\nOK\r\n", 20);
        }
      }
      continue;
    }
    if (auto p = deframer_.feed(b)) {
      handle(*p);
    }
  }
}

void ScriptedPanel::handle(const link::Bytes& request) {
  requests.push_back(request);
  requestTicks.push_back(pump_.ticks());
  if (!answer) {
    return;
  }
  const auto reply = answer(request);
  if (!reply) {
    return;
  }
  send(*reply, replyDelayMs);
}

void ScriptedPanel::call(const std::string& modemText) {
  online_ = true;
  channel_.replyText(modemText);
}

void ScriptedPanel::send(const link::Bytes& packet, std::int64_t delayMs) {
  if (modem_) {
    channel_.reply(link::frameSerial(packet), delayMs);
  } else {
    channel_.reply(*link::buildDataFrame(packet), delayMs);
  }
}

// Counts the six-digit codes that, put into the packet at offset at, agree with the dump, where **
// matches any byte. A result of 1 means the dump determines the code; 0 also covers a dump whose
// length does not fit the packet.
std::size_t codesMatchingDump(const link::Bytes& packet, std::size_t at, bool tcp,
                              const std::string& dump) {
  // The packet as the dump shows it: without the frame around it (A and 0xE7 before it and
  // the check byte after it; or STX before and ETX after it, DLE escapes undone).
  std::vector<std::string> tokens;
  std::istringstream in(dump);
  for (std::string t; in >> t;) {
    tokens.push_back(t);
  }
  const std::size_t head = tcp ? 2 : 1;
  if (tokens.size() < head + 1) {
    return 0;
  }
  std::vector<std::optional<std::uint8_t>> shown;
  for (std::size_t i = head; i + 1 < tokens.size(); ++i) {
    // An escape is dropped and the byte after it taken as it stands. The length test keeps the
    // closing ETX from being read as that byte.
    if (!tcp && tokens[i] == "10" && i + 2 < tokens.size()) {
      ++i;
    }
    if (tokens[i] == "**") {
      shown.push_back(std::nullopt);
    } else {
      shown.push_back(static_cast<std::uint8_t>(std::stoul(tokens[i], nullptr, 16)));
    }
  }
  if (shown.size() != packet.size()) {
    return 0;
  }
  std::size_t matching = 0;
  link::Bytes candidate = packet;
  const std::size_t body = packet.size() - 2;
  for (unsigned code = 0; code < 1000000; ++code) {
    for (std::size_t i = 0; i < 3; ++i) {
      // Code 123456 gives the pairs 12, 34 and 56.
      const unsigned pair = code / (i == 0 ? 10000 : i == 1 ? 100 : 1) % 100;
      candidate[at + i] =
          image::EncodeDigitPair(static_cast<std::uint8_t>(pair / 10 << 4 | pair % 10));
    }
    // The checksum depends on the code, so it is recomputed for each candidate: checksum bytes
    // visible in the dump rule out codes too.
    const std::uint16_t crc = link::packetChecksum(link::ByteView(candidate).first(body));
    candidate[body] = static_cast<std::uint8_t>(crc >> 8);
    candidate[body + 1] = static_cast<std::uint8_t>(crc);
    bool fits = true;
    for (std::size_t i = 0; i < candidate.size() && fits; ++i) {
      fits = !shown[i] || *shown[i] == candidate[i];
    }
    matching += fits ? 1 : 0;
  }
  return matching;
}

}  // namespace zelvox::test
