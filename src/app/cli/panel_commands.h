#pragma once

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "image/editor_state.h"
#include "link/engine/link_settings.h"

namespace zelvox::cli {

struct PanelOptions {
  link::LinkSettings settings;  // from the settings file
  image::FactoryCodes codes;    // for files created from the defaults
  bool showProgress = false;    // standard error is a terminal
};

// The link settings of this run: the settings file's, with the command line's
// password, port, receiver address and modem port; the modem is opened only on
// the modem route.
link::LinkSettings linkSettingsFor(const CommandLine& line, link::LinkSettings settings);

// Runs a command that talks to a panel: connects on the command line's route,
// waits for the panel's first status reply, does the work and disconnects.
// Needs a QCoreApplication; runs the Qt event loop while it waits.
ExitCode runPanelCommand(const CommandLine& line, const PanelOptions& options, Console console);

}  // namespace zelvox::cli
