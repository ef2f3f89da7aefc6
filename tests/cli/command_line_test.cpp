/*
 * Checks the command-line grammar from both sides: argument lists that must parse, with the values
 * they yield, and lists that must be refused with an error text. The cases go through a small
 * wrapper to parseCommandLine, whose result carries either a parsed line or an error, so a test
 * confirms the line exists before reading its fields. The last test calls the arm-mode and
 * clock-text converters directly. The tests share no state and can run in any order.
 */
#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvox::cli {
namespace {

// The list starts at the first real argument; no program name is expected in front.
ParseResult parse(std::vector<std::string> args) {
  return parseCommandLine(args);
}

TEST(CommandLine, AcceptsEveryRouteAndTheGlobalOptionsAnywhere) {
  // Options stand on both sides of the command, and the password uses the "=" form while the
  // others take their value from the next argument.
  const auto host = parse({"--host", "10.0.0.5", "--password=123456", "status", "--port", "7000",
                           "--timeout-scale", "0.5"});
  // ASSERT ends the test here on a refusal, because the lines below dereference the result; the
  // streamed error then says why parsing failed.
  ASSERT_TRUE(host.line) << host.error;
  EXPECT_EQ(host.line->command, Command::Status);
  EXPECT_EQ(host.line->route.host, "10.0.0.5");
  EXPECT_EQ(host.line->password, "123456");
  EXPECT_EQ(host.line->port, 7000);
  EXPECT_DOUBLE_EQ(host.line->timeoutScale, 0.5);

  const auto account = parse({"--account", "1b2f", "--receiver", "127.0.0.1", "backup", "x.kvr"});
  ASSERT_TRUE(account.line) << account.error;
  // Hex letters are stored in upper case, so "1b2f" typed in lower case comes back as "1B2F".
  EXPECT_EQ(account.line->route.account, "1B2F");
  EXPECT_EQ(account.line->route.receiver, "127.0.0.1");
  EXPECT_EQ(account.line->args, std::vector<std::string>{"x.kvr"});

  // For status, a modem route needs both the device and the phone number; either one alone is
  // refused in RejectsWrongUsage.
  const auto modem = parse({"--modem", "/dev/pts/3", "--phone", "0 11*2#", "download-events", "e"});
  ASSERT_TRUE(modem.line) << modem.error;
  EXPECT_EQ(modem.line->route.phone, "0,11*2#");  // a space dials as a pause
}

TEST(CommandLine, CommandOptionsAndArguments) {
  const auto show = parse({"show", "a.kvr", "--json"});
  ASSERT_TRUE(show.line);
  EXPECT_TRUE(show.line->json);

  const auto newer = parse({"new", "a.kvr", "--model", "3"});
  ASSERT_TRUE(newer.line);
  EXPECT_EQ(newer.line->model, 3);

  // 1 and 48 are the two ends of the accepted range; 0 and 49 are refused further down. The
  // numbers stay in args as text.
  const auto bypass = parse({"--host", "h", "bypass", "1", "17", "48"});
  ASSERT_TRUE(bypass.line);
  // The outer parentheses stop the preprocessor from splitting the braced list at its commas into
  // extra macro arguments.
  EXPECT_EQ(bypass.line->args, (std::vector<std::string>{"1", "17", "48"}));

  // --none takes the place of the numbers: bypass with neither is refused, and so is bypass with
  // both.
  const auto none = parse({"--host", "h", "bypass", "--none"});
  ASSERT_TRUE(none.line);
  EXPECT_TRUE(none.line->none);

  const auto force = parse({"--host", "h", "restore", "in.kvr", "--force"});
  ASSERT_TRUE(force.line);
  EXPECT_TRUE(force.line->force);

  // --no-archive and --archive do not exclude each other; both are recorded.
  const auto dry = parse({"--host", "h", "upload-config", "in.kvr", "--dry-run", "--no-archive",
                          "--archive", "/tmp/a"});
  ASSERT_TRUE(dry.line);
  EXPECT_TRUE(dry.line->dryRun);
  EXPECT_TRUE(dry.line->noArchive);
  EXPECT_EQ(dry.line->archiveDir, "/tmp/a");

  // history names a panel by its route, or lists them all; a phone number alone will do.
  const auto all = parse({"history", "--json"});
  ASSERT_TRUE(all.line);
  EXPECT_EQ(all.line->route.kind, RouteKind::None);
  const auto byPhone = parse({"history", "--phone", "5551234"});
  ASSERT_TRUE(byPhone.line);
  EXPECT_EQ(byPhone.line->route.kind, RouteKind::Modem);

  // A file named like an option goes after "--".
  const auto dashed = parse({"show", "--", "--odd.kvr"});
  ASSERT_TRUE(dashed.line);
  EXPECT_EQ(dashed.line->args, std::vector<std::string>{"--odd.kvr"});
}

TEST(CommandLine, VersionAnswersAloneAndHelpWinsOverIt) {
  struct Case {
    std::vector<std::string> args;
    Command expected;
  };
  const Case cases[] = {
      {{"--version"}, Command::Version},
      {{"show", "x.kvr", "--version"}, Command::Version},
      {{"--version", "--help"}, Command::Help},
  };
  // Version drops the positional arguments, so "x.kvr" does not survive into args, and a later
  // --help still overrides an earlier --version.
  for (const Case& c : cases) {
    const auto r = parse(c.args);
    ASSERT_TRUE(r.line);
    EXPECT_EQ(r.line->command, c.expected);
    EXPECT_TRUE(r.line->args.empty());
    EXPECT_FALSE(needsPanel(r.line->command));
  }
  // The flag takes no value, so giving it one is an error and not a version request.
  EXPECT_FALSE(parse({"--version=1"}).line);
}

TEST(CommandLine, HelpWinsAndDocumentsEveryCommand) {
  // An empty command line means help. "status -h" has no route, which alone would be an error, so
  // help has to win over the route check.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--help"},
                           std::vector<std::string>{"status", "-h"}}) {
    const auto r = parse(args);
    ASSERT_TRUE(r.line);
    EXPECT_EQ(r.line->command, Command::Help);
  }
  const std::string help = helpText();
  // The list is kept by hand: a name is checked against the help text only once it is added here.
  for (const char* name : {"status",
                           "download-config",
                           "upload-config",
                           "download-events",
                           "download-codes",
                           "upload-codes",
                           "download-messages",
                           "upload-messages",
                           "backup",
                           "restore",
                           "history",
                           "arm",
                           "bypass",
                           "set-clock",
                           "siren-off",
                           "pgm",
                           "clear-triggers",
                           "new",
                           "show",
                           "events",
                           "codes",
                           "diff",
                           "--host",
                           "--account",
                           "--receiver",
                           "--modem",
                           "--phone",
                           "--password",
                           "--port",
                           "--timeout-scale",
                           "--json",
                           "--csv",
                           "--force",
                           "--none",
                           "--model"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

TEST(CommandLine, RejectsWrongUsage) {
  // Limits are probed from outside: bypass 0 and 49, jobs 0 and 65, model 4, and ports 0 and
  // 70000, the latter beyond the 65535 that a TCP port can hold. Options are tied to their
  // commands, so --json is refused for events and --csv for show, though each is a known option.
  // An empty value for --archive or --out is an error, not the same as leaving the option out.
  const std::vector<std::vector<std::string>> cases{
      {"frobnicate"},
      {"show"},
      {"show", "a", "b"},
      {"diff", "a"},
      {"show", "a", "--csv"},
      {"events", "a", "--json"},
      {"new", "a", "--model", "4"},
      {"new", "a", "--model"},
      {"status"},                                      // no route
      {"--host", "h", "--account", "1234", "status"},  // two routes
      {"--modem", "COM1", "status"},                   // modem without phone
      {"--phone", "123", "status"},                    // phone without modem
      {"--host", "h", "--receiver", "1.2.3.4", "status"},
      {"--account", "1A23", "status"},  // the letter A cannot be stored
      {"--account", "12345", "status"},
      {"--host", "h", "--password", "12345", "status"},
      {"--host", "h", "--password", "12345a", "status"},
      {"--host", "h", "--port", "0", "status"},
      {"--host", "h", "--port", "70000", "status"},
      {"--host", "h", "--timeout-scale", "0", "status"},
      {"--host", "h", "--timeout-scale", "nan", "status"},
      {"--modem", "COM1", "--phone", "12", "--port", "5", "status"},
      {"--modem", "COM1", "--phone", "12a", "status"},
      {"--host", "h", "arm", "c"},
      {"--host", "h", "bypass"},
      {"--host", "h", "bypass", "0"},
      {"--host", "h", "bypass", "49"},
      {"--host", "h", "bypass", "3", "--none"},
      {"--host", "h", "pgm", "3"},
      {"--host", "h", "set-clock", "2024-02-30T10:00:00"},
      {"--host", "h", "set-clock", "1999-01-01T00:00:00"},
      {"--host", "h", "status", "extra"},
      {"--host", "h", "upload-codes", "x.cef", "--force"},
      {"--host", "h", "restore", "x.kvr", "--dry-run"},
      {"--host", "h", "--archive", "", "status"},
      {"--host", "h", "--account", "1234", "history"},
      {"--json=1", "show", "a"},
      {"--bogus", "show", "a"},
      {"--host", "h", "backup", "x.kvr", "--full"},
      {"--host", "h", "backup-all", "list"},  // the list names the panels
      {"backup-all", "list", "--jobs", "0"},
      {"backup-all", "list", "--jobs", "65"},
      {"backup-all", "list", "--out", ""},
      {"backup-all"},
      {"--host", "h", "status", "--jobs", "2"},
  };
  for (const auto& args : cases) {
    const auto r = parse(args);
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    EXPECT_FALSE(r.line) << joined;
    // A refusal must also explain itself, so an empty error text fails the case too.
    EXPECT_FALSE(r.error.empty()) << joined;
  }
}

TEST(CommandLine, BackupAllTakesTheReceiverAndJobsAndUploadsTakeFull) {
  const auto all = parse({"--receiver", "10.0.0.9", "--port", "9010", "--password", "123456",
                          "backup-all", "panels.txt", "--jobs", "8", "--out", "night", "--json"});
  ASSERT_TRUE(all.line) << all.error;
  EXPECT_EQ(all.line->command, Command::BackupAll);
  // A receiver does not count as a route here: the kind stays None because the panels come from
  // the list file. With --host the same receiver option is refused.
  EXPECT_EQ(all.line->route.kind, RouteKind::None);
  EXPECT_EQ(all.line->route.receiver, "10.0.0.9");
  EXPECT_EQ(all.line->jobs, 8);
  EXPECT_EQ(all.line->outDir, "night");
  EXPECT_TRUE(all.line->json);
  const auto defaults = parse({"backup-all", "panels.txt"});
  ASSERT_TRUE(defaults.line) << defaults.error;
  // Without --jobs the count is 4, and an empty outDir shows that --out was not given.
  EXPECT_EQ(defaults.line->jobs, 4);
  EXPECT_TRUE(defaults.line->outDir.empty());
  for (const char* command : {"upload-config", "restore", "upload-messages", "upload-codes"}) {
    const auto full = parse({"--host", "h", command, "x", "--full"});
    ASSERT_TRUE(full.line) << command << ": " << full.error;
    EXPECT_TRUE(full.line->full);
  }
}

TEST(CommandLine, ArmModesAndClockTexts) {
  // Matching ignores case and takes several spellings per mode, so "complete", "Completo" and
  // "A+B" all give 0. The -1 marks text that must give no mode.
  const std::vector<std::pair<std::string, int>> modes{
      {"ab", 0},    {"A+B", 0},     {"complete", 0}, {"Completo", 0}, {"a", 1},
      {"night", 1}, {"noturno", 1}, {"b", 2},        {"B", 2},        {"x", -1}};
  for (const auto& [text, mode] : modes) {
    const auto m = armModeFromText(text);
    // An empty result is mapped to -1, outside the modes 0 to 2, so one comparison covers both
    // success and refusal.
    EXPECT_EQ(m ? int{*m} : -1, mode) << text;
  }
  // The order is year, month, day, hour, minute, second, with the year cut to its last two digits:
  // 2012 becomes 12.
  EXPECT_EQ(parseClockText("2012-12-31T23:59:07"), (std::array<int, 6>{12, 12, 31, 23, 59, 7}));
  // A space may replace the "T", and 29 February is accepted because 2024 is a leap year.
  EXPECT_EQ(parseClockText("2024-02-29 00:00:00"), (std::array<int, 6>{24, 2, 29, 0, 0, 0}));
  // Calendar and clock ranges are both enforced: 2023 has no 29 February, and hour 24 and minute
  // 60 are out of range. The year 2100 is refused, as two digits could not tell it from 2000.
  // Fields must have full width, so "2024-1-01" fails, as does a stray letter in the seconds.
  for (const char* bad :
       {"2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01T24:00:00", "2024-01-01T00:60:00",
        "2100-01-01T00:00:00", "2024-1-01T00:00:00", "2024-01-01T00:00:0x", ""}) {
    EXPECT_FALSE(parseClockText(bad)) << bad;
  }
}

}  // namespace
}  // namespace zelvox::cli
