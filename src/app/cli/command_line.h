#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvox::cli {

// Exit status of zelvox-cli.
enum class ExitCode : int {
  Ok = 0,
  PanelFailed = 1,    // the panel or the link failed (also: diff found differences)
  Usage = 2,          // wrong usage
  FileError = 3,      // a file could not be read or written
  Interrupted = 130,  // Ctrl-C or SIGTERM (128 + SIGINT, as shells report it)
};

enum class Command {
  Help,
  Version,
  // On files.
  New,
  Show,
  Events,
  Codes,
  Diff,
  History,
  // With a panel.
  Status,
  DownloadConfig,
  UploadConfig,
  DownloadEvents,
  DownloadCodes,
  UploadCodes,
  DownloadMessages,
  UploadMessages,
  Backup,
  BackupAll,
  Restore,
  Arm,
  Bypass,
  SetClock,
  SirenOff,
  Pgm,
  ClearTriggers,
};

enum class RouteKind { None, Host, Account, Modem };

struct Route {
  RouteKind kind = RouteKind::None;
  std::string host;      // --host
  std::string account;   // --account, upper case
  std::string receiver;  // --receiver; empty: from the settings
  std::string modem;     // --modem: COM1.. or a device path
  std::string phone;     // --phone
};

struct CommandLine {
  Command command = Command::Help;
  Route route;
  std::optional<std::string> password;      // six digits
  bool passwordFromStdin = false;           // --password -: one line of standard input
  std::optional<std::string> passwordFile;  // --password-file: its first line
  std::optional<std::uint16_t> port;
  double timeoutScale = 1.0;
  std::vector<std::string> args;  // the command's own arguments
  bool json = false;              // show --json
  bool csv = false;               // events --csv
  bool force = false;             // upload-config / restore --force
  bool none = false;              // bypass --none
  std::optional<int> model;       // new --model
  bool dryRun = false;            // upload-config --dry-run
  bool noArchive = false;         // --no-archive: no copy in the panel archive
  std::string archiveDir;         // --archive DIR; empty: the default folder
  bool full = false;              // upload-config / restore --full: every block
  int jobs = 4;                   // backup-all --jobs
  std::string outDir;             // backup-all --out
};

// backup-all runs at most this many panels at a time.
inline constexpr int kMaxJobs = 64;

struct ParseResult {
  std::optional<CommandLine> line;
  std::string error;  // why the command line is wrong (English), when line is empty
};

// Parses the arguments after the program name. Options may come before or
// after the command; "--name=value" and "--name value" are both accepted.
ParseResult parseCommandLine(std::span<const std::string> args);

// Accounts take up to four characters 0-9 and B-F in either case; the letter A
// cannot be stored.
bool validAccountCode(std::string_view text);

// True for the commands that talk to a panel.
bool needsPanel(Command command);

// The text of --help.
std::string helpText();

// The arm command's mode byte for a MODE argument: 0 "ab"/"complete", 1 "a"/"night", 2 "b"
// (also the digits and the Portuguese item names); nothing for anything else.
std::optional<std::uint8_t> armModeFromText(std::string_view text);

// The packed date and time of a set-clock argument "YYYY-MM-DDTHH:MM:SS" (years 2000-2099),
// as year - 2000, month, day, hour, minute, second; nothing when it is not a valid time.
std::optional<std::array<int, 6>> parseClockText(std::string_view text);

}  // namespace zelvox::cli
