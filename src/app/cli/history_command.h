#pragma once

#include <optional>

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "archive/panel_archive.h"

namespace zelvox::cli {

// The archive of this run: --archive DIR, or the default folder.
archive::PanelArchive archiveFor(const CommandLine& line);

// The archive key of the command line's route: the account, the host or the
// phone number; nothing without a route.
std::optional<archive::PanelKey> panelKeyFor(const Route& route);

// zelvox-cli history [route] [--json].
ExitCode runHistoryCommand(const CommandLine& line, Console console);

}  // namespace zelvox::cli
