/*
 * Turns the argument list into one checked CommandLine or an error text, and prints the help.
 * parseCommandLine scans the tokens once: options are looked up in kOptions and stored by
 * applyOption, the first other token picks a row of kCommands, and the rest become arguments.
 * Argument count, option fit, route and argument values are checked after the scan, in that order,
 * so options may stand before or after the command. The command rows also feed the help, while the
 * text about routes and options is written out by hand and has to be kept in step.
 */
#include "app/cli/command_line.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zelvox::cli {
namespace {

// Options a command accepts besides the global ones.
enum CommandOption : unsigned {
  // Zero adds no bit to the set of used options, which is how an option marked with it passes the
  // check against any command.
  kNoOption = 0,
  kJson = 1U << 0,
  kCsv = 1U << 1,
  kForce = 1U << 2,
  kNone = 1U << 3,
  kModel = 1U << 4,
  kDryRun = 1U << 5,
  kFull = 1U << 6,
  kJobs = 1U << 7,
  kOut = 1U << 8,
};

// One row per command, read by the parser for its limits and by helpText for its texts. The
// synopsis doubles as the usage message when the argument count is wrong.
struct CommandInfo {
  std::string_view name;
  Command command;
  int minArgs;
  int maxArgs;  // -1: any number
  // The CommandOption bits the command accepts, joined with |. An option outside the set is
  // refused by name.
  unsigned options;
  // Decides whether a route is demanded, which help section lists the command, and what needsPanel
  // answers.
  bool panel;
  std::string_view synopsis;
  std::string_view help;
};

// Help lists the commands in this order. The array size has to equal the number of rows: with a
// larger one, the spare rows would have an empty name, match an empty token and print as blank
// entries. Help and Version have no row, since options select them. The first row is also what
// infoOf falls back to.
constexpr std::array<CommandInfo, 23> kCommands{{
    {"status", Command::Status, 0, 0, kNoOption, true, "status",
     "one poll cycle; prints model, firmware, partitions, open and violated zones, troubles, "
     "voltages, clock"},
    {"download-config", Command::DownloadConfig, 1, 1, kNoOption, true, "download-config OUT.KVR",
     "configuration blocks for the panel's model, saved as a .KVR with the model byte"},
    {"upload-config", Command::UploadConfig, 1, 1, kForce | kDryRun | kFull, true,
     "upload-config IN.KVR [--force] [--dry-run] [--full]",
     "sends the file's configuration, written back under the panel's model and firmware rules as "
     "the window sends it; refuses a file of another model than the panel's unless --force; the "
     "panel's configuration is downloaded into the archive first, then only the blocks that "
     "differ are sent (--full: every block) and every block sent is read back; --dry-run prints "
     "the fields that would change and sends nothing"},
    {"download-events", Command::DownloadEvents, 1, 1, kNoOption, true, "download-events OUT.EVM",
     "the 2048-byte event ring and the newest slot"},
    {"download-codes", Command::DownloadCodes, 1, 1, kNoOption, true, "download-codes OUT.CEF",
     "the event report code table"},
    {"upload-codes", Command::UploadCodes, 1, 1, kFull, true, "upload-codes IN.CEF [--full]",
     "sends the event report code table"},
    {"download-messages", Command::DownloadMessages, 1, 1, kNoOption, true,
     "download-messages OUT.KVR",
     "the message area, written into OUT.KVR (created from the defaults if absent)"},
    {"upload-messages", Command::UploadMessages, 1, 1, kFull, true,
     "upload-messages IN.KVR [--full]", "sends the file's message area (keypad names)"},
    {"backup", Command::Backup, 1, 1, kNoOption, true, "backup OUT.KVR",
     "configuration + messages + event codes in one file"},
    {"restore", Command::Restore, 1, 1, kForce | kFull, true, "restore IN.KVR [--force] [--full]",
     "the same three uploads; refuses a file of another model unless --force; the panel's "
     "configuration, messages and event codes are downloaded into the archive first"},
    {"backup-all", Command::BackupAll, 1, 1, kJobs | kOut | kJson, true,
     "backup-all LIST [--jobs N] [--out DIR] [--json]",
     "backs up every panel of LIST (one a line: an account code on the receiver route, or "
     "\"host ADDRESS\"; blank lines and lines starting with # are skipped, a panel listed twice "
     "is backed up once) as backup does, N at a time (default 4), into the panel archive or "
     "DIR/<panel>.kvr; a panel that fails is tried once more; one line per panel and a summary "
     "(--json: as JSON); exit 1 when a panel failed or a line named none"},
    {"arm", Command::Arm, 1, 1, kNoOption, true, "arm MODE",
     "arm/disarm toggle: MODE ab (or complete), a (or night), b"},
    {"bypass", Command::Bypass, 0, -1, kNone, true, "bypass ZONE... | bypass --none",
     "bypasses the zones given (1-48); --none cancels every bypass"},
    {"set-clock", Command::SetClock, 0, 1, kNoOption, true, "set-clock [YYYY-MM-DDTHH:MM:SS]",
     "sets the panel clock (default: this computer's local time)"},
    {"siren-off", Command::SirenOff, 0, 0, kNoOption, true, "siren-off", "switches the siren off"},
    {"pgm", Command::Pgm, 1, 1, kNoOption, true, "pgm 1|2", "toggles PGM output 1 or 2"},
    {"clear-triggers", Command::ClearTriggers, 0, 0, kNoOption, true, "clear-triggers",
     "clears the alarm memory"},
    {"new", Command::New, 1, 1, kModel, false, "new OUT.KVR [--model INDEX]",
     "the configuration the window saves right after start (factory defaults, keypad names "
     "included); INDEX 0 KVR 508 RF, 1 KVR 510, 2 KVR 518, 3 KVR 518 NE"},
    {"show", Command::Show, 1, 1, kJson, false, "show FILE.KVR [--json]",
     "every field decoded, by page, as the window shows it"},
    {"events", Command::Events, 1, 1, kCsv, false, "events FILE.EVM [--csv]",
     "the six columns of the events grid, oldest first"},
    {"codes", Command::Codes, 1, 1, kNoOption, false, "codes FILE.CEF",
     "the 187 event names and codes"},
    {"diff", Command::Diff, 2, 2, kNoOption, false, "diff A.KVR B.KVR",
     "the decoded fields that differ, one per line; exit 0 when none, 1 when some"},
    {"history", Command::History, 0, 0, kJson, false, "history [route] [--json]",
     "the panel archive: every download and upload kept for the route's panel (all panels "
     "without a route): time, route, kind, file"},
}};

// What an option means, apart from how it is spelled: --help and -h share one value. applyOption
// switches over these, so a new value needs a case there as well as a row in kOptions.
enum class OptionId {
  Help,
  Version,
  Host,
  Account,
  Receiver,
  Modem,
  Phone,
  Password,
  PasswordFile,
  Port,
  TimeoutScale,
  Json,
  Csv,
  Force,
  None,
  Model,
  DryRun,
  NoArchive,
  Archive,
  Full,
  Jobs,
  Out,
};

struct OptionInfo {
  std::string_view name;
  OptionId id;
  bool takesValue;
  unsigned commandOption;  // kNoOption: a global option
};

// Rows with kNoOption are accepted with every command as far as the option check goes; the route
// checks may still refuse them. As with kCommands, the size has to match the rows.
constexpr std::array<OptionInfo, 23> kOptions{{
    {"--help", OptionId::Help, false, kNoOption},
    {"-h", OptionId::Help, false, kNoOption},
    {"--version", OptionId::Version, false, kNoOption},
    {"--host", OptionId::Host, true, kNoOption},
    {"--account", OptionId::Account, true, kNoOption},
    {"--receiver", OptionId::Receiver, true, kNoOption},
    {"--modem", OptionId::Modem, true, kNoOption},
    {"--phone", OptionId::Phone, true, kNoOption},
    {"--password", OptionId::Password, true, kNoOption},
    {"--password-file", OptionId::PasswordFile, true, kNoOption},
    {"--port", OptionId::Port, true, kNoOption},
    {"--timeout-scale", OptionId::TimeoutScale, true, kNoOption},
    {"--json", OptionId::Json, false, kJson},
    {"--csv", OptionId::Csv, false, kCsv},
    {"--force", OptionId::Force, false, kForce},
    {"--none", OptionId::None, false, kNone},
    {"--model", OptionId::Model, true, kModel},
    {"--dry-run", OptionId::DryRun, false, kDryRun},
    {"--no-archive", OptionId::NoArchive, false, kNoOption},
    {"--archive", OptionId::Archive, true, kNoOption},
    {"--full", OptionId::Full, false, kFull},
    {"--jobs", OptionId::Jobs, true, kJobs},
    {"--out", OptionId::Out, true, kOut},
}};

// Exact and case-sensitive; null when no row has the name. The pointer goes into the constant
// table, so it stays valid.
const CommandInfo* findCommand(std::string_view name) {
  for (const CommandInfo& c : kCommands) {
    if (c.name == name)
      return &c;
  }
  return nullptr;
}

// Works for commands that have a row. Others get the first row, status, which needs a panel, so a
// caller has to rule out Help and Version before asking.
const CommandInfo& infoOf(Command command) {
  for (const CommandInfo& c : kCommands) {
    if (c.command == command)
      return c;
  }
  return kCommands.front();
}

// The name must come without its =value part; null means an unknown option.
const OptionInfo* findOption(std::string_view name) {
  for (const OptionInfo& o : kOptions) {
    if (o.name == name)
      return &o;
  }
  return nullptr;
}

// Accepts the text only if the number uses all of it: "12" gives 12, while "12x", " 12", "+12" and
// an empty text give nothing. A number too large for T is also refused rather than wrapped.
// Callers check the range themselves.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end)
    return std::nullopt;
  return value;
}

// Dial characters: digits, ',', '*', '#'; a space is a pause like ','.
std::optional<std::string> dialNumber(std::string_view s) {
  std::string out;
  for (char c : s) {
    // c is a copy, so the input stays as it is: "0 123" comes out as "0,123".
    if (c == ' ')
      c = ',';
    if (!((c >= '0' && c <= '9') || c == ',' || c == '*' || c == '#'))
      return std::nullopt;
    out += c;
  }
  // An empty number is refused here, because an empty phone in Route stands for no phone given.
  if (out.empty())
    return std::nullopt;
  return out;
}

// Changes ASCII letters only, whatever the locale.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The missing line is what tells the caller that parsing failed; why is the text to print.
ParseResult fail(std::string why) {
  return ParseResult{std::nullopt, std::move(why)};
}

// Checks one option's value and stores it.
std::string applyOption(const OptionInfo& o, const std::string& value, CommandLine& line) {
  // An empty return means the value was accepted; any other text is the error, and parsing stops
  // there. Checks that depend on several options, such as one route only, wait for checkRoute,
  // because the options can come in any order.
  Route& r = line.route;
  switch (o.id) {
    case OptionId::Help:
      line.command = Command::Help;
      return {};
    case OptionId::Version:
      line.command = Command::Version;
      return {};
    case OptionId::Host:
      if (value.empty())
        return "--host needs an address or a host name";
      r.host = value;
      return {};
    case OptionId::Account:
      // Stored in capitals, so b12 and B12 name the same account.
      if (!validAccountCode(value))
        return "--account takes up to four characters 0-9, B-F";
      r.account = upper(value);
      return {};
    case OptionId::Receiver:
      if (value.empty())
        return "--receiver needs an address";
      r.receiver = value;
      return {};
    case OptionId::Modem:
      if (value.empty())
        return "--modem needs a port (COM1.. or a device path)";
      r.modem = value;
      return {};
    case OptionId::Phone:
      if (auto number = dialNumber(value)) {
        r.phone = *number;
        return {};
      }
      return "--phone takes digits and , * #";
    // The two password options exclude each other in whichever order they come, so both cases test
    // for the other. Repeating --password is allowed and the last one counts: "-" drops digits
    // given before, and digits cancel an earlier "-".
    case OptionId::Password:
      if (line.passwordFile)
        return "--password and --password-file exclude each other";
      if (value == "-") {
        line.passwordFromStdin = true;
        line.password.reset();
        return {};
      }
      // Exactly six digits, kept as text so that leading zeros survive.
      if (value.size() != 6 || !common::allDigits(value))
        return "--password takes six digits, or - to read them from standard input";
      line.password = value;
      line.passwordFromStdin = false;
      return {};
    case OptionId::PasswordFile:
      if (line.password || line.passwordFromStdin)
        return "--password and --password-file exclude each other";
      if (value.empty())
        return "--password-file needs a file name";
      line.passwordFile = value;
      return {};
    case OptionId::Port: {
      const auto port = parseNumber<unsigned>(value);
      // The range test comes before the cast, which would otherwise cut 65537 down to 1.
      if (!port || *port < 1 || *port > 65535)
        return "--port takes a number 1-65535";
      line.port = static_cast<std::uint16_t>(*port);
      return {};
    }
    case OptionId::TimeoutScale: {
      char* end = nullptr;
      const double f = std::strtod(value.c_str(), &end);
      // The end pointer has to reach the end of the text, so "2s" is refused. isfinite is needed
      // for "nan", which strtod accepts and which would pass both range comparisons, as each is
      // false for it.
      if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(f) || f < 0.01 ||
          f > 1000)
        return "--timeout-scale takes a number from 0.01 to 1000";
      line.timeoutScale = f;
      return {};
    }
    case OptionId::Json:
      line.json = true;
      return {};
    case OptionId::Csv:
      line.csv = true;
      return {};
    case OptionId::Force:
      line.force = true;
      return {};
    case OptionId::None:
      line.none = true;
      return {};
    case OptionId::Full:
      line.full = true;
      return {};
    case OptionId::Jobs: {
      const auto jobs = parseNumber<int>(value);
      if (!jobs || *jobs < 1 || *jobs > kMaxJobs)
        return "--jobs takes a number 1-" + std::to_string(kMaxJobs);
      line.jobs = *jobs;
      return {};
    }
    case OptionId::Out:
      if (value.empty())
        return "--out needs a folder";
      line.outDir = value;
      return {};
    case OptionId::Model: {
      const auto model = parseNumber<int>(value);
      if (!model || *model < 0 || *model > 3)
        return "--model takes an index 0-3";
      line.model = *model;
      return {};
    }
    case OptionId::DryRun:
      line.dryRun = true;
      return {};
    case OptionId::NoArchive:
      line.noArchive = true;
      return {};
    case OptionId::Archive:
      if (value.empty())
        return "--archive needs a folder";
      line.archiveDir = value;
      return {};
  }
  return {};
}

// Demands exactly one route for a command that talks to a panel. The order matters: the count
// comes first, so the later tests can assume a single route.
std::string checkRoute(const CommandLine& line) {
  const Route& r = line.route;
  // Modem and phone count as one route even if only one is given. With --modem alone the count is
  // 1, and the pair test below then asks for the phone number.
  const int routes = (r.host.empty() ? 0 : 1) + (r.account.empty() ? 0 : 1) +
                     (r.modem.empty() && r.phone.empty() ? 0 : 1);
  if (routes == 0)
    return "this command needs a route: --host, --account or --modem with --phone";
  if (routes > 1)
    return "give only one route: --host, --account or --modem with --phone";
  // The negations turn both texts into booleans, so this is true when just one of the two is
  // empty.
  if (!r.modem.empty() != !r.phone.empty())
    return "the modem route needs both --modem PORT and --phone NUMBER";
  if (!r.receiver.empty() && r.account.empty())
    return "--receiver goes with --account";
  if (line.port && !r.modem.empty())
    return "--port is for the TCP routes";
  return {};
}

// Runs after the argument count has been checked, which is why arm and pgm can read a[0] without a
// test. set-clock may have no argument and tests for that itself.
std::string checkArguments(const CommandLine& line) {
  const auto& a = line.args;
  switch (line.command) {
    case Command::Arm:
      return armModeFromText(a[0]) ? std::string{} : "arm takes MODE ab, a or b";
    case Command::Bypass:
      // Refuses both wrong cases at once: neither zones nor --none (false against true), and both
      // together (true against false).
      if (line.none != a.empty())
        return "bypass takes zone numbers or --none";
      for (const std::string& z : a) {
        // A zone given twice passes; only the form and the range 1-48 are checked.
        const auto zone = parseNumber<int>(z);
        if (!zone || *zone < 1 || *zone > 48)
          return "bypass: zones are numbers 1-48";
      }
      return {};
    case Command::SetClock:
      return a.empty() || parseClockText(a[0]) ? std::string{}
                                               : "set-clock takes YYYY-MM-DDTHH:MM:SS";
    case Command::Pgm:
      return a[0] == "1" || a[0] == "2" ? std::string{} : "pgm takes 1 or 2";
    default:
      return {};
  }
}

}  // namespace

// The scan only collects; what depends on the command is judged afterwards. The first error ends
// the parse and no partial line is returned.
ParseResult parseCommandLine(std::span<const std::string> args) {
  CommandLine line;
  const CommandInfo* command = nullptr;
  // Help and version are remembered instead of acted on at once. Help then wins over version in
  // either order, and both win over a missing route or argument. An unknown option or a bad value
  // still fails, since the scan itself reports it.
  bool help = false;
  bool version = false;
  bool positionalOnly = false;
  unsigned usedOptions = 0;
  std::vector<std::string> optionNames;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& token = args[i];
    // Only the first -- is swallowed. After it each token is a command or an argument, so a file
    // name that starts with a dash can be given.
    if (!positionalOnly && token == "--") {
      positionalOnly = true;
      continue;
    }
    // A lone "-" and a dash followed by a digit are not options. So "bypass -5" reaches the zone
    // check and gets its message instead of "unknown option".
    if (!positionalOnly && token.size() > 1 && token[0] == '-' &&
        !(token.size() > 1 && token[1] >= '0' && token[1] <= '9')) {
      // "--port=9009" splits into --port and 9009. Without an equals sign, find returns npos and
      // substr keeps the whole token.
      const std::size_t eq = token.find('=');
      const std::string name = token.substr(0, eq);
      const OptionInfo* o = findOption(name);
      if (!o)
        return fail("unknown option " + name);
      std::string value;
      if (o->takesValue) {
        if (eq != std::string::npos) {
          value = token.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          // Takes the next token whatever it looks like, which lets "--password -" work; it also
          // means "--out --json" names a folder called --json. Advancing i keeps the value from
          // being read again as a command or argument.
          value = args[++i];
        } else {
          return fail(name + " needs a value");
        }
      } else if (eq != std::string::npos) {
        return fail(name + " takes no value");
      }
      if (o->id == OptionId::Help) {
        help = true;
        continue;
      }
      if (o->id == OptionId::Version) {
        version = true;
        continue;
      }
      // "--host=" gives an empty value here, and the option's own check refuses it.
      if (std::string why = applyOption(*o, value, line); !why.empty())
        return fail(why);
      // The command may not be known yet, so the bits are gathered for the test after the scan.
      // The names are kept beside them for the error message.
      usedOptions |= o->commandOption;
      if (o->commandOption != kNoOption)
        optionNames.push_back(name);
      continue;
    }
    if (!command) {
      command = findCommand(token);
      if (!command)
        return fail("unknown command " + token);
      continue;
    }
    line.args.push_back(token);
  }

  if (version && !help) {
    line.command = Command::Version;
    line.args.clear();
    return ParseResult{line, {}};
  }
  // No command at all also leads to the help, even when valid options were given.
  if (help || !command) {
    line.command = Command::Help;
    line.args.clear();
    return ParseResult{line, {}};
  }
  line.command = command->command;
  const int count = static_cast<int>(line.args.size());
  // A negative maxArgs turns the upper limit off, as for the zones of bypass.
  if (count < command->minArgs || (command->maxArgs >= 0 && count > command->maxArgs))
    return fail("usage: zelvox-cli " + std::string(command->synopsis));
  // Any bit left after removing the command's own is an option that does not fit. For "show
  // --force", kForce (4) is not in kJson (2), so 4 remains and the loop names --force. The names
  // came from kOptions, so findOption finds them again.
  if ((usedOptions & ~command->options) != 0) {
    for (const std::string& name : optionNames) {
      if ((findOption(name)->commandOption & command->options) == 0)
        return fail(name + " does not go with " + std::string(command->name));
    }
  }
  if (line.command == Command::BackupAll) {
    // The list names the panels; the options give the receiver, port and password.
    const Route& r = line.route;
    if (!r.host.empty() || !r.account.empty() || !r.modem.empty() || !r.phone.empty())
      return fail("backup-all takes its panels from LIST, not from --host, --account or --modem");
  } else if (command->panel) {
    // kind is set only once checkRoute has proved that there is exactly one complete route; the
    // choice below can then test host and account and take the modem for the rest.
    if (std::string why = checkRoute(line); !why.empty())
      return fail(why);
    Route& r = line.route;
    r.kind = !r.host.empty() ? RouteKind::Host
                             : (!r.account.empty() ? RouteKind::Account : RouteKind::Modem);
  } else if (line.command == Command::History) {
    // The route only names the panel: a phone number is enough for the modem's.
    Route& r = line.route;
    const int routes =
        (r.host.empty() ? 0 : 1) + (r.account.empty() ? 0 : 1) + (r.phone.empty() ? 0 : 1);
    if (routes > 1)
      return fail("give only one route: --host, --account or --phone");
    // Unlike the panel commands, history may go without a route; None then stands for all panels.
    r.kind = !r.host.empty()      ? RouteKind::Host
             : !r.account.empty() ? RouteKind::Account
             : !r.phone.empty()   ? RouteKind::Modem
                                  : RouteKind::None;
  }
  // Comes last because it relies on the count check above for its indexing.
  if (std::string why = checkArguments(line); !why.empty())
    return fail(why);
  return ParseResult{line, {}};
}

// One to four characters, digits and B to F in either case. The letter A is not accepted, so "12A"
// fails although it is valid hexadecimal.
bool validAccountCode(std::string_view s) {
  return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'B' && c <= 'F') || (c >= 'b' && c <= 'f');
  });
}

// Help and Version are tested first because they have no row, and infoOf would answer for status,
// which needs a panel.
bool needsPanel(Command command) {
  return command != Command::Help && command != Command::Version && infoOf(command).panel;
}

std::string helpText() {
  std::string text =
      "Usage: zelvox-cli [route] [--password DIGITS|-] [--port N] [--timeout-scale F] COMMAND "
      "[ARGS]\n"
      "\n"
      "Programs and watches Vantrel KVR alarm panels from scripts, and reads the\n"
      "program's files.\n"
      "\n"
      "Route (one of, for commands that need a panel):\n"
      "  --host ADDRESS_OR_NAME        direct route (port 9009 unless --port)\n"
      "  --account CODE                receiver route (receiver address from the settings,\n"
      "                                or --receiver ADDRESS; port 9010 unless --port)\n"
      "  --modem PORT --phone NUMBER   modem route (PORT as in the settings: COM1.. or a\n"
      "                                device path)\n"
      "\n"
      "Options:\n"
      "  --password DIGITS             the panel's six-digit access password (default: the\n"
      "                                one stored, protected, in the settings; other users\n"
      "                                of this computer can see a command line)\n"
      "  --password -                  read the password from the first line of standard input\n"
      "  --password-file FILE          read it from the first line of FILE, which must be\n"
      "                                readable by its owner only (chmod 600)\n"
      "  --port N                      TCP port of the direct or receiver route\n"
      "  --timeout-scale F             multiplies every time-out of the link (default 1)\n"
      "  --archive DIR                 the panel archive's folder (default\n"
      "                                $XDG_DATA_HOME/zelvox/panels, or\n"
      "                                ~/.local/share/zelvox/panels)\n"
      "  --no-archive                  keep no copy of downloads and uploads in the archive,\n"
      "                                and do not download the panel's configuration first\n"
      "  -h, --help                    this text\n"
      "  --version                     the program's version\n";
  // Synopsis in a column of 34, the description wrapped beside it.
  auto section = [&text](bool panel, std::string_view title) {
    // The description starts after 34 characters and lines end at 80 at the latest, unless a
    // single word is too long to fit.
    constexpr std::size_t kColumn = 34;
    constexpr std::size_t kWidth = 80;
    text += "\n";
    text += title;
    text += "\n";
    for (const CommandInfo& c : kCommands) {
      if (c.panel != panel)
        continue;
      std::string lineText = "  " + std::string(c.synopsis);
      // A synopsis of 34 characters or more would leave no blank before the description, so it
      // gets a line of its own. Clearing lineText then lets the resize below fill the whole column
      // with blanks.
      if (lineText.size() + 1 > kColumn) {
        text += lineText + "\n";
        lineText.clear();
      }
      lineText.resize(kColumn, ' ');
      std::string_view words = c.help;
      // True at the start of each description line. It keeps a blank from being put before the
      // first word, and a word too long for any line is written out instead of wrapped again.
      bool first = true;
      while (!words.empty()) {
        // Takes one word off the front of the text per round; when no blank is left, words becomes
        // empty and the loop ends after this word.
        const std::size_t space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
        // The 1 is the blank before the word. A line of 70 characters still takes a 9-letter word
        // (70 + 1 + 9 = 80), but a 10-letter one moves to the next line.
        if (!first && lineText.size() + 1 + word.size() > kWidth) {
          text += lineText + "\n";
          lineText.assign(kColumn, ' ');
          first = true;
        }
        if (!first)
          lineText += ' ';
        lineText += word;
        first = false;
      }
      text += lineText + "\n";
    }
  };
  section(true, "Commands that need a panel:");
  section(false, "Commands on files:");
  text +=
      "\n"
      "Exit status: 0 success; 1 the panel or the link failed (the notice on standard\n"
      "error), or diff found differences; 2 wrong usage; 3 a file could not be read or\n"
      "written; 130 interrupted (Ctrl-C closes the panel session first; a block\n"
      "transfer under way is finished, the steps after it are not run). The settings\n"
      "file is the one the window uses.\n";
  return text;
}

// Maps the names and digits for a mode to its number, in any mix of ASCII capitals and small
// letters. Mode 0 is a valid result, so callers have to test whether there is a value, not whether
// it is zero.
std::optional<std::uint8_t> armModeFromText(std::string_view text) {
  // The size has to match the rows: a spare one would have an empty name and turn an empty text
  // into mode 0.
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 11> kModes{{
      {"ab", 0},
      {"a+b", 0},
      {"complete", 0},
      {"completo", 0},
      {"0", 0},
      {"a", 1},
      {"night", 1},
      {"noturno", 1},
      {"1", 1},
      {"b", 2},
      {"2", 2},
  }};
  const std::string lower = [&] {
    std::string s(text);
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  }();
  for (const auto& [name, mode] : kModes) {
    if (name == lower)
      return mode;
  }
  return std::nullopt;
}

// Returns year since 2000, month, day, hour, minute and second, or nothing if the form or a value
// is wrong. A blank may stand in place of the T.
std::optional<std::array<int, 6>> parseClockText(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  // The fixed length of 19, tested above, keeps substr within the text. The digit test is needed
  // because parseNumber reads a minus sign: "-5" as a month has to fail on its form.
  auto field = [&](std::size_t at, std::size_t n) -> std::optional<int> {
    const std::string_view part = text.substr(at, n);
    if (!common::allDigits(part))
      return std::nullopt;
    return parseNumber<int>(part);
  };
  const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2),
             mi = field(14, 2), s = field(17, 2);
  if (!y || !mo || !d || !h || !mi || !s)
    return std::nullopt;
  // The month has to be in range before it is used as an index into kDays below. The day waits
  // until the length of its month is known.
  if (*y < 2000 || *y > 2099 || *mo < 1 || *mo > 12 || *h > 23 || *mi > 59 || *s > 59)
    return std::nullopt;
  static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = *y % 4 == 0;  // 2000-2099: every fourth year
  // 2024-02-29 passes because 2024 divides by 4 and February gets 29 days; 2023-02-29 is refused.
  const int days = *mo == 2 ? (leap ? 29 : 28) : kDays[static_cast<std::size_t>(*mo - 1)];
  if (*d < 1 || *d > days)
    return std::nullopt;
  // The year range checked above makes the first number 0 to 99: 2024 gives 24.
  return std::array<int, 6>{*y - 2000, *mo, *d, *h, *mi, *s};
}

}  // namespace zelvox::cli
