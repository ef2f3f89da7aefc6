#pragma once

#include <atomic>
#include <filesystem>

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "image/editor_state.h"
#include "link/engine/link_settings.h"

namespace zelvox::cli {

struct PanelOptions {
  link::LinkSettings settings;  // from the settings file
  image::FactoryCodes codes;    // for files created from the defaults
  bool showProgress = false;    // standard error is a terminal
  // Where interrupted downloads are kept between runs (empty: the archive's
  // default folder).
  std::filesystem::path archiveRoot;
  // Ctrl-C is watched by the run itself; several runs at a time in one process
  // are stopped through `stop` instead, checked on every tick.
  bool watchInterrupts = true;
  const std::atomic<bool>* stop = nullptr;
  // Where the run's last copy in the panel archive went, when one was kept.
  std::filesystem::path* archived = nullptr;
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
