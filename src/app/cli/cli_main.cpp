// zelvox-cli: backups, checks and scripts with the program's own engine.
#include <unistd.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "app/cli/fleet_backup.h"
#include "app/cli/history_command.h"
#include "app/cli/panel_commands.h"
#include "settings/settings_file.h"
#include "settings/settings_for_layers.h"
#include "zelvox_version.h"

namespace {

using zelvox::cli::ExitCode;

int exitStatus(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelvox-cli"));
  // Standard error carries the notices; the layers' chatter only on request
  // (QT_LOGGING_RULES overrides this).
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

  const std::vector<std::string> args(argv + 1, argv + argc);
  const zelvox::cli::ParseResult parsed = zelvox::cli::parseCommandLine(args);
  if (!parsed.line) {
    std::cerr << "zelvox-cli: " << parsed.error << "\nTry 'zelvox-cli --help'.\n";
    return exitStatus(ExitCode::Usage);
  }
  const zelvox::cli::CommandLine& line = *parsed.line;
  if (line.command == zelvox::cli::Command::Version) {
    std::cout << "zelvox-cli " << zelvox::kBuildVersion << '\n';
    return exitStatus(ExitCode::Ok);
  }
  if (line.command == zelvox::cli::Command::Help) {
    std::cout << zelvox::cli::helpText();
    return exitStatus(ExitCode::Ok);
  }

  zelvox::cli::Console console{std::cout, std::cerr};
  if (line.command == zelvox::cli::Command::History)
    return exitStatus(zelvox::cli::runHistoryCommand(line, console));
  if (!zelvox::cli::needsPanel(line.command) && line.command != zelvox::cli::Command::New) {
    // Reading files needs no settings (and no key store).
    return exitStatus(zelvox::cli::runFileCommand(line, {}, console));
  }

  // The settings file the window uses.
  zelvox::settings::SettingsFile settingsFile(zelvox::settings::defaultSettingsPath());
  const zelvox::settings::ProgramSettings settings = settingsFile.load();
  if (!zelvox::cli::needsPanel(line.command))
    return exitStatus(
        zelvox::cli::runFileCommand(line, zelvox::settings::factoryCodesOf(settings), console));

  zelvox::cli::PanelOptions options;
  options.settings = zelvox::settings::linkSettingsOf(settings);
  options.codes = zelvox::settings::factoryCodesOf(settings);
  options.showProgress = isatty(STDERR_FILENO) == 1;
  if (line.command == zelvox::cli::Command::BackupAll)
    return exitStatus(zelvox::cli::runFleetBackup(line, options, console));
  return exitStatus(zelvox::cli::runPanelCommand(line, options, console));
}
