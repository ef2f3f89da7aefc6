#pragma once

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "app/cli/panel_commands.h"

namespace zelvox::cli {

// zelvox-cli backup-all LIST [--jobs N] [--out DIR] [--json]: every panel of the
// list backed up as backup does, N at a time, each in a session of its own (one
// link engine per panel, each on a thread with its own event loop, so a panel
// that hangs holds back nobody but its own job until its time-out). A panel
// that fails is tried once more. Prints one line per panel as it ends and a
// summary (--json: the summary as JSON on standard output, the lines on
// standard error). Exit 0 when every panel of the list was backed up, 1 when a
// panel failed or a line named none, 3 when the list cannot be read or the
// output folder cannot be written (before any panel is called).
ExitCode runFleetBackup(const CommandLine& line, const PanelOptions& options, Console console);

}  // namespace zelvox::cli
