#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"

namespace zelvox::cli {

// One panel of a backup-all list: an account code (the receiver route) or
// "host ADDRESS" (the direct route).
struct FleetPanel {
  int lineNumber = 0;
  RouteKind kind = RouteKind::Account;
  std::string id;  // the account in upper case, or the address as written
};

// A line that names no panel, or names one already listed.
struct FleetLineNote {
  int lineNumber = 0;
  std::string text;
};

struct FleetList {
  std::vector<FleetPanel> panels;         // in the list's order, each once
  std::vector<FleetLineNote> invalid;     // lines that are neither
  std::vector<FleetLineNote> duplicates;  // panels listed again (skipped)
};

// Reads a list: one panel a line; blank lines and lines starting with '#' are
// skipped, a panel listed twice is kept once, anything else is invalid.
FleetList parseFleetList(std::string_view text);

}  // namespace zelvox::cli
