#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_framing.h"
#include "output_queue.h"
#include "pacer.h"
#include "panel_core.h"
#include "stray_frames.h"

namespace zelvox::sim {

// A telephone modem with a panel at the other end of the line, as a byte stream.
//
// In command mode it takes AT command lines ended by a carriage return: any "AT..." line is
// answered "OK" (E0/E1 switch the echo, V0/V1 numeric or verbal results, Q1 quiet), "ATD..."
// dials and, after the dial delay, answers "CONNECT" (or "NO CARRIER" while
// noCarrierOnDial is set), "ATH" hangs up. Lines that do not start with "AT" are ignored.
// Online, it deframes STX/ETX/DLE packets, hands them to the panel and frames the replies.
// A "C" login answer makes the panel hang up ("NO CARRIER" after hangUpAfterCallBackMs) and
// call back after callBackDelayMs: "RING" (repeated every ringRepeatMs, and AT commands
// still answered "OK" meanwhile, as a modem in command mode does), then "CONNECT" after
// ringMs, and the panel's call-back session starts. The program closing its side of the port is a
// hang-up. With a rate set, bytes move no faster than the line (300 baud = 30 bytes/s) both ways.
//
//   ModemCore modem(panel, {});
//   modem.lineOpened();
//   modem.feed(bytesFromProgram);
//   modem.advance(ms);
//   write(modem.takeOutput());
class ModemCore {
 public:
  using Bytes = std::vector<std::uint8_t>;

  struct Config {
    std::uint32_t bytesPerSecond = 0;  // 0: no pacing; 30 for a 300-baud line
    std::uint32_t dialDelayMs = 2000;
    std::uint32_t hangUpAfterCallBackMs = 1000;
    std::uint32_t callBackDelayMs = 15000;
    std::uint32_t ringMs = 2000;
    std::uint32_t ringRepeatMs = 1000;
  };

  enum class State { Command, Dialing, Online, Ringing };

  ModemCore(PanelCore& panel, Config config);

  void feed(const std::uint8_t* data, std::size_t size);
  void feed(const Bytes& bytes) { feed(bytes.data(), bytes.size()); }
  void feed(const std::string& text) {
    feed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  void advance(std::uint64_t ms);
  Bytes takeOutput();

  // The program opened or closed its side of the port (closing hangs up).
  void lineOpened();
  void lineClosed();
  bool lineOpen() const { return lineOpen_; }
  // The far end hangs up now: "NO CARRIER", back to command mode.
  void hangUp();
  // An incoming call now (the panel calls): "RING", then it is answered.
  void ring();

  State state() const { return state_; }
  bool callBackPending() const { return callBackAtMs_.has_value(); }
  // Nothing received waits to be handled and nothing waits to be sent.
  bool idle() const { return in_.empty() && out_.empty() && scheduled_.empty(); }
  bool noCarrierOnDial = false;
  std::uint64_t nowMs() const { return nowMs_; }
  void setRate(std::uint32_t bytesPerSecond);

  std::function<void(const std::string&)> log;

 private:
  void process(std::uint8_t b);
  void commandLine(const std::string& line);
  void result(const char* verbal, int numeric);
  void sendText(const std::string& text);
  void goOnline(bool calledBack);
  void dropToCommand();
  void runTimers();
  std::optional<std::uint64_t> nextEventMs() const;

  PanelCore& panel_;
  Config config_;
  State state_ = State::Command;
  bool lineOpen_ = false;
  bool echo_ = true;
  bool verbal_ = true;
  bool quiet_ = false;
  std::string line_;
  link::SerialDeframer deframer_;
  Pacer in_;
  Pacer out_;
  OutputQueue scheduled_;  // replies and texts not yet handed to the line
  StrayFrames stray_;      // the stray fault's frames, while a call is up
  Bytes floodFrame_;
  std::uint64_t nowMs_ = 0;
  std::optional<std::uint64_t> connectAtMs_;
  std::optional<std::uint64_t> ringAgainAtMs_;
  std::optional<std::uint64_t> hangUpAtMs_;
  std::optional<std::uint64_t> callBackAtMs_;
};

}  // namespace zelvox::sim
