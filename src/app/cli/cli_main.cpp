// zelvox-cli: backups, checks and scripts with the program's own engine.
#include <unistd.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "app/cli/fleet_backup.h"
#include "app/cli/history_command.h"
#include "app/cli/panel_commands.h"
#include "app/cli/password_source.h"
#include "common/no_core_dumps.h"
#include "settings/settings_file.h"
#include "settings/settings_for_layers.h"
#include "zelvox_version.h"

namespace {

using zelvox::cli::ExitCode;

int exitStatus(ExitCode code) {
  return static_cast<int>(code);
}

// What a command printed must have reached standard output: a full disk, a closed pipe or
// /dev/full turn the run into a file error (3) with a notice, whatever the command achieved.
int finish(ExitCode code) {
  errno = 0;
  std::cout.flush();
  const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (failed) {
    const int err = errno;
    std::cerr << "zelvox-cli: não foi possível escrever a saída"
              << (err != 0 ? std::string(": ") + std::strerror(err) : std::string()) << ".\n";
    return exitStatus(ExitCode::FileError);
  }
  return exitStatus(code);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The memory holds the access password and the users' codes: no core dump of it.
  zelvox::common::disableCoreDumps();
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
  zelvox::cli::CommandLine line = *parsed.line;
  if (line.command == zelvox::cli::Command::Version) {
    std::cout << "zelvox-cli " << zelvox::kBuildVersion << '\n';
    return finish(ExitCode::Ok);
  }
  if (line.command == zelvox::cli::Command::Help) {
    std::cout << zelvox::cli::helpText();
    return finish(ExitCode::Ok);
  }

  zelvox::cli::Console console{std::cout, std::cerr};
  if (line.command == zelvox::cli::Command::History)
    return exitStatus(zelvox::cli::runHistoryCommand(line, console));
  if (!zelvox::cli::needsPanel(line.command) && line.command != zelvox::cli::Command::New) {
    // Reading files needs no settings (and no key store).
    return finish(zelvox::cli::runFileCommand(line, {}, console));
  }

  // A password from standard input or a private file: never on the command line.
  const zelvox::cli::PasswordSourceResult source = zelvox::cli::readPasswordSource(line, std::cin);
  if (!source.error.empty()) {
    std::cerr << "zelvox-cli: " << source.error << '\n';
    return exitStatus(ExitCode::Usage);
  }
  if (source.password)
    line.password = source.password;

  // The settings file the window uses.
  zelvox::settings::SettingsFile settingsFile(zelvox::settings::defaultSettingsPath());
  const zelvox::settings::ProgramSettings settings = settingsFile.load();
  if (!zelvox::cli::needsPanel(line.command))
    return finish(
        zelvox::cli::runFileCommand(line, zelvox::settings::factoryCodesOf(settings), console));

  // A stored password that cannot be read is not replaced by the factory one: that would
  // be a password the user did not choose, and the panel's answer would blame the user.
  if (!line.password && !settings.PasswordUnreadable.isEmpty()) {
    std::cerr << "zelvox-cli: "
              << zelvox::settings::storedPasswordUnreadableText(
                     settings.PasswordUnreadable,
                     QStringLiteral("Informe a senha com --password-file ARQUIVO (só seu, chmod "
                                    "600) ou --password - (da entrada padrão), ou grave-a de novo "
                                    "em Configurações do zelvox."))
                     .toStdString()
              << '\n';
    return exitStatus(ExitCode::PanelFailed);
  }

  zelvox::cli::PanelOptions options;
  options.settings = zelvox::settings::linkSettingsOf(settings);
  options.codes = zelvox::settings::factoryCodesOf(settings);
  options.showProgress = isatty(STDERR_FILENO) == 1;
  if (line.command == zelvox::cli::Command::BackupAll)
    return finish(zelvox::cli::runFleetBackup(line, options, console));
  return finish(zelvox::cli::runPanelCommand(line, options, console));
}
