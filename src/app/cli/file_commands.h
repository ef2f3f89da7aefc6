#pragma once

#include <ostream>

#include <string>
#include <string_view>
#include "app/cli/command_line.h"

#include "image/config_image.h"
#include "image/editor_state.h"

namespace zelvox::cli {

// Where a command writes: results to out, notices and errors to err (UTF-8).
struct Console {
  std::ostream& out;
  std::ostream& err;
};

// The commands on files: new, show, events, codes, diff. `codes` are the
// factory codes a fresh configuration starts with (from the settings).
ExitCode runFileCommand(const CommandLine& line, const image::FactoryCodes& codes, Console console);

// The configuration the window saves right after start, for the model index.
image::ConfigImage newConfiguration(int model, const image::FactoryCodes& codes);

// One CSV field: quoted when it holds a comma, a quote, a line break or
// surrounding spaces, with inner quotes doubled.
std::string csvField(std::string_view text);

}  // namespace zelvox::cli
