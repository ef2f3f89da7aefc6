// The parts of a panel run that need no panel: the link settings of the
// command line and what the terminal "window" prints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli_window.h"
#include "app/cli/command_line.h"
#include "app/cli/panel_commands.h"

namespace zelvox::cli {
namespace {

CommandLine parsed(std::vector<std::string> args) {
  const ParseResult r = parseCommandLine(args);
  EXPECT_TRUE(r.line) << r.error;
  return r.line.value_or(CommandLine{});
}

TEST(LinkSettingsFor, TheCommandLineOverridesTheSettingsFile) {
  link::LinkSettings file;
  file.password = "654321";
  file.modemDisabled = "0";
  file.portDevice = "/dev/ttyS0";
  file.externalReceiverIp = "10.1.1.1";
  file.localReceiverIp = "1";

  const auto host = linkSettingsFor(parsed({"--host", "h", "status"}), file);
  EXPECT_EQ(host.password, "654321");  // the stored password when none is given
  EXPECT_EQ(host.modemDisabled, "1");  // TCP routes leave the modem alone
  EXPECT_EQ(host.panelPort, 9009);
  EXPECT_EQ(host.receiverPort, 9010);

  const auto ported = linkSettingsFor(
      parsed({"--host", "h", "--port", "7001", "--password", "123456", "status"}), file);
  EXPECT_EQ(ported.password, "123456");
  EXPECT_EQ(ported.panelPort, 7001);

  const auto account = linkSettingsFor(
      parsed({"--account", "12", "--receiver", "192.168.0.9", "--port", "7002", "status"}), file);
  EXPECT_EQ(account.localReceiverIp, "0");
  EXPECT_EQ(account.externalReceiverIp, "192.168.0.9");
  EXPECT_EQ(account.receiverPort, 7002);

  const auto stored = linkSettingsFor(parsed({"--account", "12", "status"}), file);
  EXPECT_EQ(stored.localReceiverIp, "1");  // the receiver location of the settings
  EXPECT_EQ(stored.externalReceiverIp, "10.1.1.1");

  const struct {
    const char* port;
    const char* device;
  } modems[] = {{"COM2", "/dev/ttyS1"}, {"com1", "/dev/ttyS0"}, {"/dev/pts/7", "/dev/pts/7"}};
  for (const auto& m : modems) {
    const auto modem = linkSettingsFor(parsed({"--modem", m.port, "--phone", "1", "status"}), file);
    EXPECT_EQ(modem.modemDisabled, "0");
    EXPECT_EQ(modem.portName, m.port);
    EXPECT_EQ(modem.portDevice, m.device);
  }
}

TEST(CliWindow, NoticesAndProgressGoToStandardError) {
  link::ConnectRequest route;
  route.route = link::ConnectRoute::Address;
  route.address = "127.0.0.1";

  std::ostringstream quiet;
  CliWindow pipe(quiet, route, false);
  pipe.repaintStatusBar(50, 100);
  pipe.showNotice("Falha no envio das configurações, tente novamente");
  EXPECT_EQ(quiet.str(), "Falha no envio das configurações, tente novamente\n");
  EXPECT_EQ(pipe.notices().size(), 1u);

  std::ostringstream terminal;
  CliWindow tty(terminal, route, true);
  tty.repaintStatusBar(0, 805);
  tty.repaintStatusBar(402, 805);
  tty.repaintStatusBar(401, 805);  // same percent: not printed again
  tty.repaintStatusBar(900, 805);  // the estimate may be passed, as on the status bar
  tty.repaintStatusBar(0, 0);      // transfer over: the line is cleared
  EXPECT_EQ(terminal.str(), "\r0%\r49%\r111%\r    \r");

  // The connect dialog: the route of the command line, the stored password
  // unless one was given.
  link::ConnectDialogSetup setup;
  setup.password = "502413";
  EXPECT_EQ(tty.askConnect(setup)->password, "502413");
  route.password = "111111";
  CliWindow given(terminal, route, false);
  EXPECT_EQ(given.askConnect(setup)->password, "111111");
  EXPECT_EQ(given.askConnect(setup)->address, "127.0.0.1");
}

}  // namespace
}  // namespace zelvox::cli
