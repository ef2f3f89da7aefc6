// zelvox-cli: backups, checks and scripts with the program's own engine.
#include <unistd.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/file_commands.h"
#include "app/cli/panel_commands.h"
#include "settings/settings_file.h"

namespace {

using zelvox::cli::ExitCode;

int exitStatus(ExitCode code) {
  return static_cast<int>(code);
}

zelvox::image::FactoryCodes factoryCodes(const zelvox::settings::ProgramSettings& settings) {
  zelvox::image::FactoryCodes codes;
  codes.masterCode = settings.Factory.MasterCode.toStdString();
  codes.installerCode = settings.Factory.InstallerCode.toStdString();
  codes.accessPassword = settings.Factory.AccessPassword.toStdString();
  return codes;
}

zelvox::link::LinkSettings linkSettings(const zelvox::settings::ProgramSettings& s) {
  zelvox::link::LinkSettings l;
  l.password = s.PanelPassword.toStdString();
  l.modemModel = s.ModemModel.toStdString();
  l.modemDisabled = s.ModemDisabled.toStdString();
  l.initString = s.InitString.toStdString();
  l.dialString = s.DialString.toStdString();
  l.escapeString = s.EscapeString.toStdString();
  l.hangString = s.HangString.toStdString();
  l.externalReceiverIp = s.ExternalRecieverIP.toStdString();
  l.localReceiverIp = s.LocalReceiverIP.toStdString();
  l.portName = s.Serial.Port.toStdString();
  l.portDevice = s.Serial.devicePath().toStdString();
  return l;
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
  if (line.command == zelvox::cli::Command::Help) {
    std::cout << zelvox::cli::helpText();
    return exitStatus(ExitCode::Ok);
  }

  zelvox::cli::Console console{std::cout, std::cerr};
  if (!zelvox::cli::needsPanel(line.command) && line.command != zelvox::cli::Command::New) {
    // Reading files needs no settings (and no key store).
    return exitStatus(zelvox::cli::runFileCommand(line, {}, console));
  }

  // The settings file the window uses.
  zelvox::settings::SettingsFile settingsFile(zelvox::settings::defaultSettingsPath());
  const zelvox::settings::ProgramSettings settings = settingsFile.load();
  if (!zelvox::cli::needsPanel(line.command))
    return exitStatus(zelvox::cli::runFileCommand(line, factoryCodes(settings), console));

  zelvox::cli::PanelOptions options;
  options.settings = linkSettings(settings);
  options.codes = factoryCodes(settings);
  options.showProgress = isatty(STDERR_FILENO) == 1;
  return exitStatus(zelvox::cli::runPanelCommand(line, options, console));
}
