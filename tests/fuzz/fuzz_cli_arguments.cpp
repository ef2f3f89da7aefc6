// Any argument list for zelvox-cli (the input's NUL bytes separate the arguments): the
// parser gives a command line or a reason, never both, never neither.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const zelvox::cli::ParseResult r = zelvox::cli::parseCommandLine(args);
  if (r.line.has_value() == !r.error.empty())
    __builtin_trap();
  if (r.line) {
    (void)zelvox::cli::needsPanel(r.line->command);
    for (const std::string& a : r.line->args) {
      (void)zelvox::cli::armModeFromText(a);
      (void)zelvox::cli::parseClockText(a);
    }
  }
  return 0;
}
