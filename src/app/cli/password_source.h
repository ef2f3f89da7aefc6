#pragma once

#include <istream>
#include <optional>
#include <string>

#include "app/cli/command_line.h"

namespace zelvox::cli {

struct PasswordSourceResult {
  std::optional<std::string> password;  // six digits, when the command line named a source
  std::string error;                    // why the source gave none (a message for the user)
};

// The password from --password - (the first line of `in`) or --password-file (the first line
// of a regular file that only its owner can read, so that no other user could have read it);
// nothing when the command line names neither. A line end (LF or CR LF) is not part of it.
PasswordSourceResult readPasswordSource(const CommandLine& line, std::istream& in);

}  // namespace zelvox::cli
