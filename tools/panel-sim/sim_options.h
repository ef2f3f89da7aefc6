#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "fault_plan.h"

namespace zelvox::sim {

// One panel behind the receiver program: --account CODE:MEDIUM[:option...].
struct AccountOption {
  std::string code;  // four characters 0-9, B-F (either case)
  char medium = 'E';
  bool online = true;
  bool refuseAttach = false;
  std::optional<std::uint8_t> model;
  std::optional<std::uint8_t> firmware;
  std::optional<std::string> password;
  char loginAnswer = 0;
};

// A zone or trouble switched on and off over and over (1-based zone, 0-based trouble).
struct ScriptOption {
  bool zone = true;
  int index = 0;
  std::uint32_t onMs = 0;
  std::uint32_t offMs = 0;
};

// Everything the command line can say. Ports: 0 asks for any free port (printed on start).
struct SimOptions {
  std::string listenAddress = "127.0.0.1";
  std::optional<std::uint16_t> tcpPort = 9009;  // none: no direct route
  std::optional<std::uint16_t> receiverPort;    // on with --receiver or any --account
  std::optional<std::uint16_t> controlPort;
  std::vector<AccountOption> accounts;
  bool receiverSilent = false;  // the receiver answers no control frame

  bool modem = false;
  std::string modemLink;   // symlink to the pseudo-terminal
  std::uint32_t baud = 0;  // 0: no pacing
  std::uint32_t dialDelayMs = 2000;
  std::uint32_t callBackDelayMs = 15000;
  bool noCarrierOnDial = false;

  std::string kvrPath;
  std::optional<std::uint8_t> model;
  std::uint8_t firmware = 0x16;
  std::optional<std::string> password;
  char loginAnswer = 0;
  std::vector<ScriptOption> scripts;
  bool mainsFailure = false;
  std::uint32_t sampleEvents = 0;  // a history written into the event ring at start
  std::optional<std::pair<std::uint16_t, std::uint16_t>> voltages;  // raw supply, battery

  FaultPlan faults;
  std::uint32_t seed = 1;
  bool seedGiven = false;  // --seed; otherwise main() draws one from the clock and prints it

  bool once = false;
  std::uint32_t idleExitMs = 0;
  bool quiet = false;
  bool help = false;
  bool version = false;  // --version: print the version and end
};

struct ParseResult {
  SimOptions options;
  std::string error;  // empty when the command line was understood
};

// A whole number written in full in the base (hexadecimal may start with "0x"),
// within T's range; nullopt for anything else.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X")))
    text.remove_prefix(2);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

// A fraction from 0 to 1 written with a point or a comma ("0.25", "0,25", "1").
std::optional<double> parseFraction(std::string_view text);

ParseResult parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace zelvox::sim
