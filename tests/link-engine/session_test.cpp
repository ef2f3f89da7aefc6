// The connect command: routes, handshake, login answers, cancel, close, the
// receiver's account selection and the modem's start.

#include <gtest/gtest.h>
#include <algorithm>

#include <ostream>

#include "engine_rig.h"
#include "link/engine/link_texts.h"
#include "link/panel_commands.h"
#include "link/relay_frame.h"

namespace zelvox::test {
namespace {

using link::CallPanelCaption;
using link::ConnectRoute;
namespace texts = link::texts;

// Turns a text constant into a std::string, so it can be joined with other text and compared with
// the string lists that the window records.
std::string str(std::string_view s) {
  return std::string(s);
}

// The receiver answers the query and attach for the media that have the account.
std::function<std::optional<std::uint8_t>(std::uint8_t, std::uint8_t)> receiverWith(
    std::string media, bool attach = true) {
  // Both values are captured by copy, because the returned function is called long after the
  // parameters of this one are gone.
  return [media, attach](std::uint8_t type, std::uint8_t medium) -> std::optional<std::uint8_t> {
    // Each character of the string is one medium, so "E" means Ethernet alone, and an empty string
    // never matches: the account is then nowhere.
    const bool has = media.find(static_cast<char>(medium)) != std::string::npos;
    // With attach false the query still finds the account and just the attach gets 0, which is how
    // a refusal by the receiver is played.
    if (type == link::kAccountAttachType) {
      return has && attach ? 1 : 0;
    }
    return has ? 1 : 0;
  };
}

// The timeout is both the expected ReplyTimeoutTicks and the unit of the expected waits: with 20
// the handshake gives up after 15 * 20 = 300 ticks and the login after 10 * 20 = 200.
struct WaitCase {
  const char* name;
  ConnectRoute route;
  std::string media;  // account route: where the receiver has the account
  std::int32_t timeout;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WaitCase; failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitTicks : public testing::TestWithParam<WaitCase> {};

// The handshake waits 15 and the login 10 reply time-outs after the last byte,
// on every route, with the time-out the route sets.
TEST_P(WaitTicks, HandshakeWaitsFifteenAndLoginTenReplyTimeouts) {
  const WaitCase& c = GetParam();
  // Each stage gets a rig of its own, so ticks, notices and recorded requests of the handshake run
  // can't leak into the login run.
  for (const bool loginStage : {false, true}) {
    SCOPED_TRACE(loginStage ? "login" : "handshake");
    EngineRig rig;
    const bool modem = c.route == ConnectRoute::Phone;
    if (modem) {
      // The modem has to be enabled before start(), since that is where the serial port is opened
      // and the init string sent.
      rig.settings.modemDisabled = "0";
    }
    // The script is attached before start() too: with the modem enabled, start() already waits for
    // an answer on this channel.
    ScriptedPanel panel(rig.pump, modem ? rig.serial : rig.tcp, modem);
    panel.receiver = c.route == ConnectRoute::Account;
    panel.control = receiverWith(c.media);
    // In the handshake run nothing is answered. In the login run the Ping alone gets a reply,
    // which moves the attempt on to a Login that then stays unanswered.
    panel.answer = [&](const link::Bytes& r) -> std::optional<link::Bytes> {
      if (loginStage && r[1] == link::command::Ping) {
        return packet(0x90);
      }
      return std::nullopt;
    };
    rig.start();
    // Stays -1 if the caption never changes to Disconnect, in which case the tick comparison below
    // fails instead of passing by chance.
    std::int64_t gaveUpAt = -1;
    rig.window.onCallPanel = [&](const link::CallPanelState& s) {
      // Just the first change to Disconnect is kept, as the moment the wait ran out; a later
      // change must not move the mark.
      if (s.caption == CallPanelCaption::Disconnect && gaveUpAt < 0) {
        gaveUpAt = rig.pump.ticks();
      }
    };
    link::ConnectRequest request = c.route == ConnectRoute::Account ? viaAccount()
                                   : modem                          ? viaPhone()
                                                                    : viaAddress();
    // viaAddress() serves both the Address and the HostName case, so the route is written over
    // afterwards; without this the HostName case would repeat the Address one.
    request.route = c.route;
    request.hostName = "painel.local";
    rig.connect(request);

    const std::size_t stage = loginStage ? 1 : 0;
    // The Ping is request 0 and the Login request 1. This has to be an ASSERT, because the lines
    // below index both vectors with the stage.
    ASSERT_GT(panel.requests.size(), stage);
    EXPECT_EQ(panel.requests[stage][1], loginStage ? link::command::Login : link::command::Ping);
    EXPECT_EQ(rig.e().counters().ReplyTimeoutTicks, c.timeout);
    // Measured from the request itself, not from the start of the attempt, so dialling or account
    // selection doesn't count. For AccountGprs the login must last 10 * 150 = 1500 ticks.
    EXPECT_EQ(gaveUpAt - panel.requestTicks[stage], (loginStage ? 10 : 15) * c.timeout);
    EXPECT_EQ(rig.window.notices,
              (std::vector<std::string>{str(loginStage ? texts::kNoLogin : texts::kNoAnswer)}));
    EXPECT_FALSE(rig.e().session().Connected);
    // The Disconnect caption seen by the callback was a passing state: once the attempt is over
    // the command offers Connect again.
    EXPECT_EQ(rig.e().callPanel().caption, CallPanelCaption::Connect);
    EXPECT_TRUE(rig.e().callPanel().enabled);
  }
}

// The case name becomes the end of the test name, where GoogleTest accepts letters, digits and
// underscores but no spaces; names of new cases must keep to that.
INSTANTIATE_TEST_SUITE_P(Routes, WaitTicks,
                         testing::Values(WaitCase{"Phone", ConnectRoute::Phone, "", 20},
                                         WaitCase{"Address", ConnectRoute::Address, "", 40},
                                         WaitCase{"HostName", ConnectRoute::HostName, "", 40},
                                         WaitCase{"AccountEthernet", ConnectRoute::Account, "E",
                                                  40},
                                         WaitCase{"AccountGprs", ConnectRoute::Account, "G", 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty notices list also stands for success: the test takes it to mean that the session must
// be open at the end.
struct LoginCase {
  std::optional<std::uint8_t> letter;  // nullopt: no answer
  std::vector<std::string> notices;
  bool logoutSent;
};

TEST(Login, EachAnswerEndsAsItsTableSays) {
  // The expected notice is the text, one space and the web address, so the address here must equal
  // the one put in the settings below.
  const std::string newer = str(texts::kNewerProgram) + " https://example.test";
  const LoginCase cases[] = {
      {'P', {}, false},
      {'C', {str(texts::kCallBack)}, true},
      {'V', {newer}, true},
      {'S', {str(texts::kWrongPassword)}, true},
      {'X', {str(texts::kNoLogin)}, true},
      {std::nullopt, {str(texts::kNoLogin)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter ? std::string(1, static_cast<char>(*c.letter)) : "none");
    EngineRig rig;
    rig.settings.makerWebAddress = "https://example.test";
    ScriptedPanel panel(rig.pump, rig.tcp, false);
    panel.answer = [&](const link::Bytes& r) -> std::optional<link::Bytes> {
      if (r[1] == link::command::Login) {
        // The explicit std::optional gives both branches of the conditional a common type; a bare
        // packet and nullopt have none.
        return c.letter ? std::optional(packet(*c.letter)) : std::nullopt;
      }
      return basicAnswer(r);
    };
    rig.start();
    bool wasConnected = false;
    // Each notice overwrites the flag. That is enough as no case expects more than one, and for
    // 'P', where none comes, it keeps its false.
    rig.window.onNotice = [&](const std::string&) { wasConnected = rig.e().session().Connected; };
    rig.connect(viaAddress());
    EXPECT_EQ(rig.window.notices, c.notices);
    const bool open = c.notices.empty();
    EXPECT_EQ(rig.e().session().Connected, open);
    EXPECT_FALSE(wasConnected);  // every notice comes after the session closed
    EXPECT_EQ(rig.e().callPanel().caption,
              open ? CallPanelCaption::Disconnect : CallPanelCaption::Connect);
    EXPECT_TRUE(rig.e().callPanel().enabled);
    bool logout = false;
    // The whole list is searched, since the place of the Logout among the requests is not part of
    // the rule; whether it was sent at all is.
    for (const auto& r : panel.requests) {
      logout = logout || r[1] == link::command::Logout;
    }
    EXPECT_EQ(logout, c.logoutSent);
    EXPECT_EQ(rig.window.status(link::StatusPanel::Connection),
              open ? str(texts::kConnected) : str(texts::kDisconnected));
    // A refused or unanswered login leaves no "Discando, aguarde..." behind.
    EXPECT_EQ(rig.window.status(link::StatusPanel::Activity), str(texts::kReady));
    if (open) {
      // A TCP session polls on its first tick.
      EXPECT_EQ(rig.e().counters().SessionPhase, 12);
      EXPECT_EQ(rig.e().counters().PollTicks, 1000);
      EXPECT_TRUE(rig.e().session().TcpConnected);
      EXPECT_FALSE(rig.window.control(link::Control::OnlineTab).visible == false);
      // Visible and enabled are separate here: login enables ConfigDownload while it stays hidden,
      // whereas OnlineTab must be showing.
      EXPECT_FALSE(rig.window.control(link::Control::ConfigDownload).visible);
      EXPECT_TRUE(rig.window.control(link::Control::ConfigDownload).enabled);
    } else {
      EXPECT_FALSE(rig.e().session().TcpConnected);
      EXPECT_FALSE(rig.tcp.isOpen());
    }
  }
}

TEST(Login, PasswordGoesAsDigitPairsAndTheTraceGivesNoneOfItAway) {
  // The trace hides the password pairs and every checksum over them: trying each of the
  // 10^6 six-digit passwords against the dump leaves them all, on both channels.
  for (const bool modem : {false, true}) {
    SCOPED_TRACE(modem ? "modem" : "tcp");
    EngineRig rig;
    if (modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, modem ? rig.serial : rig.tcp, modem);
    rig.start();
    auto request = modem ? viaPhone() : viaAddress();
    request.password = "502013";
    rig.connect(request);
    ASSERT_TRUE(rig.e().session().Connected);
    EXPECT_EQ(rig.e().session().PanelPassword, "502013");
    // The Login is looked up by its command byte because the handshake requests come before it in
    // the list.
    const auto login = std::find_if(panel.requests.begin(), panel.requests.end(),
                                    [](const link::Bytes& r) { return r[1] == link::command::Login; });
    ASSERT_NE(login, panel.requests.end());
    // Two digits share a byte and a 0 is sent as A: "502013" splits into 50, 20 and 13 and goes
    // out as 5A 2A 13. Only six bytes are compared, which leaves out the checksum behind them.
    EXPECT_EQ(link::Bytes(login->begin(), login->begin() + 6),
              (link::Bytes{0x05, 0x11, 0x5A, 0x2A, 0x13, 0x30}));
    // The three stars after 11 cover the password bytes and those after 30 the checksums. The
    // packet starts at the second byte of the serial frame and at the third of the TCP frame.
    const std::string shown = modem ? "02 05 11 ** ** ** 30 ** ** 03" : "09 E7 05 11 ** ** ** 30 ** ** **";
    std::size_t seen = 0;
    for (const auto& [outgoing, dump] : rig.trace.dumps) {
      if (outgoing && dump == shown) {
        ++seen;
        EXPECT_EQ(codesMatchingDump(*login, 2, !modem, dump), 1000000u);
      }
      // Checked on each dump, incoming ones too, so the password can't show up in some other frame
      // than the masked Login.
      EXPECT_EQ(dump.find("5A 2A 13"), std::string::npos) << dump;
    }
    // Without this count the loop would also pass if no dump had the expected form, and the search
    // above would never have run.
    EXPECT_EQ(seen, 1u);
    // The same search against the dump of the frame in the clear finds the one password.
    const link::Bytes clear =
        modem ? link::frameSerial(*login) : link::buildDataFrame(*login).value_or(link::Bytes{});
    // Control for the search: if codesMatchingDump accepted anything, the 1000000 above would
    // prove nothing. Unmasked, the same frame must leave exactly one candidate.
    EXPECT_EQ(codesMatchingDump(*login, 2, !modem, link::frameDumpText(clear, {})), 1u);
  }
}

TEST(Login, APasswordThatIsNotSixDigitsIsNeverSent) {
  EngineRig rig;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  rig.start();
  auto request = viaAddress();
  // Five digits, one short. The handshake may still take place; what must not go out is the Login,
  // and the user gets the same notice as for a password the panel refuses.
  request.password = "50241";
  rig.connect(request);
  EXPECT_FALSE(rig.e().session().Connected);
  for (const auto& r : panel.requests) {
    EXPECT_NE(r[1], link::command::Login);
  }
  EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kWrongPassword)}));
}

// The expected queries fix the order and also the stopping point: asking goes on until a medium
// has the account, so a longer list than needed is a failure.
struct AccountCase {
  const char* name;
  std::string media;
  bool attach;
  std::string account;
  std::vector<std::uint8_t> expectedQueries;  // media asked, in order
  std::uint8_t attachMedium;                  // 0: no attach request
  std::vector<std::string> notices;
  bool connected;
  std::int32_t timeout;
};

TEST(AccountSelection, AsksEachMediumInTurnAndAttachesWhereTheAccountIs) {
  // For "second gprs" the receiver answers 0 for E and G and 1 for H, so the attach goes to H and
  // the time-out becomes 150. "refused" stops at G without trying H, and "short account" sends no
  // query at all; the cases that don't connect keep the time-out at 20.
  const AccountCase cases[] = {
      {"ethernet", "E", true, "1B2C", {'E'}, 'E', {}, true, 40},
      {"second gprs", "H", true, "1b2c", {'E', 'G', 'H'}, 'H', {}, true, 150},
      {"nowhere",
       "",
       true,
       "1B2C",
       {'E', 'G', 'H'},
       0,
       {str(texts::kAccountNotConnected)},
       false,
       20},
      {"refused", "G", false, "1B2C", {'E', 'G'}, 'G', {str(texts::kWrongPassword)}, false, 20},
      {"short account", "E", true, "1B", {}, 0, {str(texts::kAccountNotConnected)}, false, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    ScriptedPanel panel(rig.pump, rig.tcp, false);
    panel.receiver = true;
    panel.control = receiverWith(c.media, c.attach);
    rig.start();
    rig.connect(viaAccount(c.account));
    ASSERT_FALSE(rig.tcp.opens.empty());
    EXPECT_EQ(rig.tcp.opens[0].name, "127.0.0.1");  // the receiver runs on this computer
    EXPECT_EQ(rig.tcp.opens[0].port, 9010);
    std::vector<std::uint8_t> queries;
    std::uint8_t attached = 0;
    for (const auto& f : panel.controlFrames) {
      if (f[1] == link::kAccountQueryType) {
        // Byte 1 of a control frame is its type, byte 2 the medium and bytes 3 to 6 the four
        // account characters. They are compared as typed, so "1b2c" must go out in lower case.
        queries.push_back(f[2]);
        EXPECT_EQ(link::Bytes(f.begin() + 3, f.begin() + 7),
                  link::Bytes(c.account.begin(), c.account.end()));
      } else if (f[1] == link::kAccountAttachType) {
        attached = f[2];
      }
    }
    // This frame opens the talk with the receiver and is expected even for the short account,
    // which is turned down after it. at() throws when no frame was sent, which GoogleTest reports
    // as a failure.
    EXPECT_EQ(panel.controlFrames.at(0), (link::Bytes{0x02, 0xE0, 0x01, 0x1C}));
    EXPECT_EQ(queries, c.expectedQueries);
    // 0 serves as "no attach seen" on both sides of the comparison.
    EXPECT_EQ(attached, c.attachMedium);
    EXPECT_EQ(rig.window.notices, c.notices);
    EXPECT_EQ(rig.e().session().Connected, c.connected);
    EXPECT_EQ(rig.e().counters().ReplyTimeoutTicks, c.timeout);
    EXPECT_EQ(rig.e().callPanel().caption,
              c.connected ? CallPanelCaption::Disconnect : CallPanelCaption::Connect);
    EXPECT_TRUE(rig.e().callPanel().enabled);
  }
}

TEST(AccountSelection, TheReceiverOnAnotherComputerIsUsedWhenSetSo) {
  EngineRig rig;
  // "0" here selects externalReceiverIp; with the rig's own setting the receiver is looked for at
  // 127.0.0.1.
  rig.settings.localReceiverIp = "0";
  rig.settings.externalReceiverIp = "10.1.2.3";
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  panel.receiver = true;
  panel.control = receiverWith("E");
  rig.start();
  rig.connect(viaAccount());
  // A single open means that account queries and panel session share one connection: after the
  // attach nothing new is dialled.
  ASSERT_EQ(rig.tcp.opens.size(), 1u);
  EXPECT_EQ(rig.tcp.opens[0].name, "10.1.2.3");
  EXPECT_TRUE(rig.e().session().Connected);
}

// The delay runs from just before the connect call and must land inside the wait that the case is
// named after.
struct CancelCase {
  const char* name;
  ConnectRoute route;
  std::int64_t cancelAfterMs;
};

// A click on "Cancelar" inside any wait of the attempt ends it, idle, without a message.
TEST(Cancel, EndsTheAttemptFromInsideItsWait) {
  // The panel is silent at a different point in each case, so the attempt is still waiting when
  // the click comes. If a delay is set too long, the attempt has ended by itself and the caption
  // check in the click fails.
  const CancelCase cases[] = {
      {"receiver opening", ConnectRoute::Account, 800},
      {"dialling", ConnectRoute::Phone, 200},
      {"handshake", ConnectRoute::Address, 3000},
      {"login", ConnectRoute::Address, 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    const bool modem = c.route == ConnectRoute::Phone;
    if (modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, modem ? rig.serial : rig.tcp, modem);
    panel.receiver = c.route == ConnectRoute::Account;
    panel.answerOpening = false;
    const bool login = std::string(c.name) == "login";
    panel.answer = [&](const link::Bytes& r) -> std::optional<link::Bytes> {
      if (login && r[1] == link::command::Ping) {
        return packet(0x90);
      }
      return std::nullopt;
    };
    rig.start();
    panel.answerDial = false;
    // Counted after start(), which has already opened the port once for the init string, so that
    // just the reopening after the hang-up shows as one more.
    const int serialOpens = static_cast<int>(rig.serial.opens.size());
    // connect() returns only when the attempt is over, so the click has to be queued on the pump
    // beforehand; it then runs from within the attempt's own wait.
    rig.pump.after(c.cancelAfterMs, [&] {
      EXPECT_EQ(rig.e().callPanel().caption, CallPanelCaption::Cancel);
      rig.e().triggerCallPanel();
      // The command is disabled as soon as the cancel is asked for and comes back enabled when the
      // attempt has wound up, as checked below.
      EXPECT_FALSE(rig.e().callPanel().enabled);
    });
    link::ConnectRequest request = modem ? viaPhone() : viaAccount();
    // The account request is reused for the Address cases, which therefore need their route and
    // address filled in here.
    request.route = c.route;
    request.address = "127.0.0.1";
    const std::int64_t started = rig.pump.nowMs();
    rig.connect(request);
    // Leaves 2500 ms for winding up: a handshake cancelled at 3000 ms must be over before 5500 ms,
    // not at the end of its normal wait.
    EXPECT_LT(rig.pump.nowMs() - started, c.cancelAfterMs + 2500);
    EXPECT_TRUE(rig.window.notices.empty());
    EXPECT_FALSE(rig.e().session().Connected);
    EXPECT_FALSE(rig.e().session().CancelRequested);
    EXPECT_EQ(rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
    EXPECT_FALSE(rig.tcp.isOpen());
    EXPECT_EQ(rig.window.status(link::StatusPanel::Activity), str(texts::kReady));
    if (modem) {
      // Hanging up is closing the port; the modem is initialised again.
      EXPECT_EQ(static_cast<int>(rig.serial.opens.size()), serialOpens + 1);
      EXPECT_TRUE(rig.serial.isOpen());
    }
  }
}

TEST(Connect, ASocketErrorEndsTheAttemptWithItsNotice) {
  EngineRig rig;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  rig.tcp.connectDelayMs = std::nullopt;
  rig.start();
  // The error is queued from within the open and comes 50 ms later, so it reaches the attempt
  // while it waits for the connection.
  rig.tcp.onOpen = [&](const link::Endpoint&) { rig.tcp.failLater("Connection refused", 50); };
  rig.connect(viaAddress("127.0.0.1"));
  EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kSocketError)}));
  EXPECT_FALSE(rig.e().session().Connected);
  EXPECT_EQ(rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
  // Nothing meant for the panel went to the modem instead.
  EXPECT_TRUE(rig.serial.writes.empty());
}

TEST(Connect, ADialogThatIsNotConfirmedLeavesEverythingIdle) {
  EngineRig rig;
  rig.start();
  // Runs the command directly, without the request that rig.connect() supplies, so the dialog
  // comes back unconfirmed.
  rig.e().CallPanelExecute();
  ASSERT_EQ(rig.window.dialogs.size(), 1u);
  EXPECT_EQ(rig.window.dialogs[0].password, "502413");
  EXPECT_FALSE(rig.window.dialogs[0].modemReady);
  EXPECT_EQ(rig.window.dialogs[0].localIp, "127.0.0.1");
  EXPECT_TRUE(rig.tcp.opens.empty());
  EXPECT_EQ(rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
}

TEST(Close, TcpLogsOutOnceAndTheModemUpToThreeTimes) {
  struct Case {
    bool modem;
    bool answered;
    int logouts;
  };
  // An unanswered modem logout is sent at ticks t, t + 20 and t + 40 and then given up; over TCP
  // one is sent whether or not it is answered.
  for (const Case c :
       {Case{false, false, 1}, Case{false, true, 1}, Case{true, true, 1}, Case{true, false, 3}}) {
    SCOPED_TRACE(testing::Message()
                 << (c.modem ? "modem" : "tcp") << (c.answered ? " answered" : " unanswered"));
    EngineRig rig;
    if (c.modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, c.modem ? rig.serial : rig.tcp, c.modem);
    panel.answer = [&](const link::Bytes& r) -> std::optional<link::Bytes> {
      // Silence is limited to the Logout, since the handshake and login must still succeed for
      // there to be a session to close.
      if (r[1] == link::command::Logout && !c.answered) {
        return std::nullopt;
      }
      return basicAnswer(r);
    };
    rig.start();
    rig.connect(c.modem ? viaPhone() : viaAddress());
    ASSERT_TRUE(rig.e().session().Connected);
    std::vector<std::int64_t> logoutTicks;
    // What a failed transfer left in the status bar ends with the session.
    rig.e().setStatus(link::StatusPanel::Activity, texts::kTryAgain);
    // The same command that connects also closes: with a session open it logs out and shows no
    // dialog.
    rig.e().CallPanelExecute();
    for (std::size_t i = 0; i < panel.requests.size(); ++i) {
      if (panel.requests[i][1] == link::command::Logout) {
        // requests and requestTicks run in parallel, so the same index gives the tick at which
        // that request arrived.
        logoutTicks.push_back(panel.requestTicks[i]);
      }
    }
    EXPECT_EQ(static_cast<int>(logoutTicks.size()), c.logouts);
    for (std::size_t i = 1; i < logoutTicks.size(); ++i) {
      EXPECT_EQ(logoutTicks[i] - logoutTicks[i - 1], 20);  // each waits ReplyTimeoutTicks
    }
    EXPECT_FALSE(rig.e().session().Connected);
    EXPECT_EQ(rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
    EXPECT_EQ(rig.window.status(link::StatusPanel::Connection), str(texts::kDisconnected));
    EXPECT_EQ(rig.window.status(link::StatusPanel::Activity), str(texts::kReady));
    EXPECT_TRUE(rig.window.notices.empty());
    EXPECT_FALSE(rig.e().session().Disconnecting);
  }
}

// At the end of a run the modem is hung up (its port closed) and left so: no second open
// and no init string that would cost the run its last seconds.
TEST(Close, TheLastSessionOfARunLeavesTheModemPortClosed) {
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "last session" : "window");
    EngineRig rig;
    rig.settings.modemDisabled = "0";
    ScriptedPanel panel(rig.pump, rig.serial, true);
    rig.start();
    rig.connect(viaPhone());
    ASSERT_TRUE(rig.e().session().Connected);
    // Taken with the session open, so the difference below counts just what closing does: one
    // reopening normally, none at the end of a run.
    const std::size_t opens = rig.serial.opens.size();
    if (last) {
      // Has to come before the closing command, which decides by it whether to initialise the
      // modem again.
      rig.e().endRunAfterSession();
    }
    rig.e().CallPanelExecute();
    EXPECT_FALSE(rig.e().session().Connected);
    EXPECT_EQ(rig.e().callPanel(), (link::CallPanelState{CallPanelCaption::Connect, 6, true}));
    EXPECT_EQ(rig.serial.isOpen(), !last);
    EXPECT_EQ(rig.serial.opens.size(), opens + (last ? 0 : 1));
    // Readiness follows the port: a modem left closed must not be offered as ready.
    EXPECT_EQ(rig.e().session().ModemReady, !last);
  }
}

TEST(CloseQuery, AsksOnlyWhileConnectedAndClosesTheSessionOnYes) {
  for (const bool yes : {true, false}) {
    EngineRig rig;
    ScriptedPanel panel(rig.pump, rig.tcp, false);
    rig.start();
    rig.connect(viaAddress());
    rig.window.disconnectAnswer = yes;
    // The return value says whether the window may close; answering no keeps both the window and
    // the session.
    EXPECT_EQ(rig.e().FormCloseQuery(), yes);
    EXPECT_EQ(rig.window.disconnectQuestions, 1);
    EXPECT_EQ(rig.e().session().Connected, !yes);
  }
  EngineRig idle;
  idle.start();
  EXPECT_TRUE(idle.e().FormCloseQuery());
  EXPECT_EQ(idle.window.disconnectQuestions, 0);
  // The cancel flag is set even with nothing in progress, so a window that closes while idle
  // leaves it on.
  EXPECT_TRUE(idle.e().session().CancelRequested);
}

TEST(CloseQuery, ClosingTheWindowDuringAnAttemptEndsItWithoutAQuestion) {
  EngineRig rig;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  // No reply at all keeps the attempt in its handshake wait, where the close request finds it.
  panel.answer = [](const link::Bytes&) { return std::nullopt; };
  rig.start();
  bool closes = false;
  // Queued before the blocking connect call. The flag starts as false, so a callback that never
  // ran would also fail the test.
  rig.pump.after(2000, [&] { closes = rig.e().FormCloseQuery(); });
  const std::int64_t started = rig.pump.nowMs();
  rig.connect(viaAddress());
  EXPECT_TRUE(closes);
  // The close is asked for at 2000 ms, which leaves the attempt under 2000 ms to end.
  EXPECT_LT(rig.pump.nowMs() - started, 4000);
  EXPECT_EQ(rig.window.disconnectQuestions, 0);
  EXPECT_TRUE(rig.window.notices.empty());
  EXPECT_FALSE(rig.e().session().Connected);
}

TEST(OpenSession, UnsolicitedFramesLeaveTheEndToTheSilenceRule) {
  EngineRig rig;
  ScriptedPanel panel(rig.pump, rig.tcp, false);
  rig.start();
  rig.connect(viaAddress());
  ASSERT_TRUE(rig.e().session().Connected);
  // From here on polls go unanswered too, so the injected frames are all that arrives and silence
  // can end the session later.
  panel.answer = [](const link::Bytes&) { return std::nullopt; };
  for (int i = 0; i < 51; ++i) {
    rig.tcp.reply(*link::buildDataFrame(packet(0x90)), 0);
    // Running the pump after each frame has it handled by itself before the next one is queued.
    rig.pump.runFor(1);
  }
  EXPECT_FALSE(rig.tcp.isOpen());
  EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kUnsolicited)}));
  // The channel is already closed, yet the session still counts as connected, and TcpConnected
  // with it: the unsolicited frames close the socket but don't end the session.
  EXPECT_TRUE(rig.e().session().Connected);
  EXPECT_TRUE(rig.e().session().TcpConnected);
  rig.pump.runFor(31'000);
  EXPECT_FALSE(rig.e().session().Connected);
  EXPECT_FALSE(rig.e().session().TcpConnected);
  // The end by silence adds no notice to the one about unsolicited frames.
  EXPECT_EQ(rig.window.notices.size(), 1u);
}

// A channel that fails during a session ends it at once and once: one notice, one trace line,
// the channel closed, the command back at "Conectar ao painel..." and "Desconectado" shown.
TEST(OpenSession, ALostChannelEndsTheSessionOnce) {
  // fail takes the rig as an argument because each case builds a new one; traced is a fragment
  // that must occur in exactly one trace line.
  struct Case {
    const char* name;
    bool modem;
    std::function<void(EngineRig&)> fail;
    const char* traced;
  };
  const Case cases[] = {
      {"socket error", false,
       [](EngineRig& r) { r.tcp.failLater("Connection reset by peer", 10); }, "erro de socket"},
      {"peer closed", false, [](EngineRig& r) { r.tcp.peerClose(); }, "fechada pelo outro lado"},
      {"serial device gone", true,
       [](EngineRig& r) { r.serial.deviceGone("Input/output error", 10); }, "porta serial"},
      {"hang-up", true, [](EngineRig& r) { r.serial.replyText("\r\nNO CARRIER\r\n", 10); },
       "portadora perdida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    if (c.modem) {
      rig.settings.modemDisabled = "0";
    }
    ScriptedPanel panel(rig.pump, c.modem ? rig.serial : rig.tcp, c.modem);
    rig.start();
    rig.connect(c.modem ? viaPhone() : viaAddress());
    ASSERT_TRUE(rig.e().session().Connected);
    c.fail(rig);
    // The failures are queued at most 10 ms ahead, so 300 ms is ample for them to arrive and for
    // the session to be closed.
    rig.pump.runFor(300);
    EXPECT_FALSE(rig.e().session().Connected);
    EXPECT_EQ(rig.window.notices, (std::vector<std::string>{str(texts::kCarrierLost)}));
    EXPECT_EQ(rig.window.status(link::StatusPanel::Connection), str(texts::kDisconnected));
    EXPECT_EQ(rig.e().callPanel().caption, link::CallPanelCaption::Connect);
    EXPECT_TRUE(rig.e().callPanel().enabled);
    EXPECT_FALSE(rig.window.control(link::Control::ConfigDownload).enabled);
    EXPECT_FALSE(rig.window.control(link::Control::OnlineTab).visible);
    const auto traced = std::count_if(rig.trace.events.begin(), rig.trace.events.end(),
                                      [&](const std::string& e) {
                                        return e.find(c.traced) != std::string::npos;
                                      });
    EXPECT_EQ(traced, 1);
    // A further minute gives timers left over from the session the chance to report the loss a
    // second time.
    rig.pump.runFor(60'000);
    EXPECT_EQ(rig.window.notices.size(), 1u);
  }
}

// portErrors and notices are separate channels of the window: a port that can't be opened goes to
// the first, a modem that opens but stays silent to the second.
struct ModemStartCase {
  const char* name;
  std::string disabled;
  link::OpenResult open;
  bool answers;
  std::vector<std::string> portErrors;
  std::vector<std::string> notices;
  bool ready;
};

// A configured port that does not exist means no modem there: the user is told so once per
// port, with how to set a modem or switch it off, and the notice is kept in the settings;
// a modem that is there but silent still gets "Modem não responde corretamente".
TEST(InitModem, APortThatDoesNotExistIsToldOnceAsNoModem) {
  EngineRig rig;
  rig.settings.modemDisabled = "0";
  // The last member tells a port that doesn't exist from one that merely can't be opened; the two
  // are reported by different rules.
  rig.serial.openResult = {false, "A porta não existe neste computador", true};
  rig.start();
  const std::string told =
      "Não há modem na porta COM1 (/dev/ttyS0).\n" + str(texts::kNoModemHowTo);
  EXPECT_EQ(rig.window.portErrors, std::vector<std::string>{told});
  EXPECT_TRUE(rig.window.notices.empty());
  // The notice is remembered by device path, not by the name COM1 that the user sees.
  EXPECT_EQ(rig.noModemNotices, std::vector<std::string>{"/dev/ttyS0"});
  EXPECT_FALSE(rig.e().session().ModemReady);

  // The next start (and every re-initialisation) says nothing more about that port.
  rig.e().InitModem();
  EXPECT_EQ(rig.window.portErrors.size(), 1u);
  // Another port that does not exist is told once too.
  rig.settings.portName = "/dev/ttyUSB0";
  // Name and device are equal here, so the message gives the path once, without the brackets used
  // for COM1.
  rig.settings.portDevice = "/dev/ttyUSB0";
  rig.e().InitModem();
  rig.e().InitModem();
  ASSERT_EQ(rig.window.portErrors.size(), 2u);
  // rfind with position 0 can match at the start alone, so this is a prefix test; the how-to text
  // after it is left out.
  EXPECT_EQ(rig.window.portErrors[1].rfind("Não há modem na porta /dev/ttyUSB0.\n", 0), 0u);
  EXPECT_EQ(rig.noModemNotices.size(), 2u);
  // A port that exists but cannot be opened keeps its error box, at every start.
  rig.serial.openResult = {false, "Permissão negada", false};
  // This device already has its notice on record, but that silences just the missing-port message:
  // two starts add two error boxes, 2 + 2 = 4.
  rig.e().InitModem();
  rig.e().InitModem();
  EXPECT_EQ(rig.window.portErrors.size(), 4u);
  EXPECT_EQ(rig.window.portErrors[3], "Erro ao abrir porta /dev/ttyUSB0\nPermissão negada");
}

TEST(InitModem, OpensThePortAndWaitsForOk) {
  // "disabled" would open and answer perfectly well, so its empty result shows that the setting
  // alone keeps the port untouched.
  const ModemStartCase cases[] = {
      {"disabled", "1", {true, {}}, true, {}, {}, false},
      {"ready", "0", {true, {}}, true, {}, {}, true},
      {"silent", "0", {true, {}}, false, {}, {str(texts::kModemNotAnswering)}, false},
      {"no permission",
       "0",
       {false, "Permissão negada: o usuário não está no grupo dialout"},
       true,
       {"Erro ao abrir porta COM1 (/dev/ttyS0)\nPermissão negada: o usuário não está no grupo "
        "dialout"},
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    rig.settings.modemDisabled = c.disabled;
    rig.serial.openResult = c.open;
    ScriptedPanel modem(rig.pump, rig.serial, true);
    modem.answerModemCommands = c.answers;
    rig.start();
    // An enabled modem gets one attempt at opening, with no retry after a failure or a silent
    // modem.
    EXPECT_EQ(rig.serial.opens.size(), c.disabled == "0" ? 1u : 0u);
    EXPECT_EQ(rig.window.portErrors, c.portErrors);
    EXPECT_EQ(rig.window.notices, c.notices);
    EXPECT_EQ(rig.e().session().ModemReady, c.ready);
    if (c.ready) {
      ASSERT_EQ(rig.serial.writes.size(), 1u);
      EXPECT_EQ(std::string(rig.serial.writes[0].begin(), rig.serial.writes[0].end()),
                "ATQ0V1E0\r");
      // The init string goes one second after the port opened.
      EXPECT_EQ(rig.serial.writeTimes[0], 1000);
    }
    // With no session open the command shows the connect dialog, which must carry the modem state
    // found at start.
    rig.e().CallPanelExecute();
    ASSERT_EQ(rig.window.dialogs.size(), 1u);
    EXPECT_EQ(rig.window.dialogs[0].modemReady, c.ready);
    EXPECT_EQ(rig.window.dialogs[0].route, ConnectRoute::Account);
  }
}

}  // namespace
}  // namespace zelvox::test
