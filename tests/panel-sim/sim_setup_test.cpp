/*
 * Checks the simulator's parts inside the test process, without sockets or a child process.
 * Command-line words become options, buildWorld() turns these into a world of panels, and the
 * control interpreter then changes the panel that is selected. The tests look at the resulting
 * fields and at panel memory directly. The event tests read the panel's ring with the separate
 * decoder from the events code, so writer and reader have to agree on the record layout.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "events/event_rows.h"
#include "image/config_image.h"
#include "image/kvr_file.h"
#include "panel-sim/control_interpreter.h"
#include "panel-sim/sim_options.h"
#include "panel-sim/sim_world.h"
#include "sim_test_util.h"

namespace zelvox::sim {
namespace {

using namespace std::chrono;

// The words are copied into strings before parsing, so the pointers passed in need to live only
// until the call returns.
ParseResult parse(std::initializer_list<const char*> args) {
  return parseOptions(std::vector<std::string>(args.begin(), args.end()));
}

TEST(SimOptions, UnderstandsRoutesAccountsAndFaults) {
  const auto r = parse({"--tcp",
                        "0",
                        "--account",
                        "1B2C:E",
                        "--account",
                        "2000:G:offline:model=1E:firmware=12:password=123456:login=C",
                        "--account",
                        "3000:H:refuse",
                        "--modem-link",
                        "/tmp/x",
                        "--baud",
                        "300",
                        "--drop",
                        "0,5",
                        "--delay",
                        "5000",
                        "--split",
                        "--flood",
                        "60",
                        "--script-zone",
                        "3:1000:2000",
                        "--login-answer",
                        "V",
                        "--voltage",
                        "880:700",
                        "--close-after",
                        "4",
                        "--sample-events",
                        "40",
                        "--nocarrier-after",
                        "2",
                        "--duplicate",
                        "0.25",
                        "--duplicate-ms",
                        "3000",
                        "--late",
                        "0.1",
                        "--late-ms",
                        "6000",
                        "--stray",
                        "20000",
                        "panel.kvr"});
  // Checked first and fatally, because the fields below mean nothing after a parse error.
  ASSERT_EQ(r.error, "");
  const SimOptions& o = r.options;
  EXPECT_EQ(o.tcpPort, 0);
  // Not given above, so this is the default; the listen address at the end is another.
  EXPECT_EQ(o.receiverPort, 9010);
  ASSERT_EQ(o.accounts.size(), 3u);
  EXPECT_EQ(o.accounts[1].medium, 'G');
  EXPECT_FALSE(o.accounts[1].online);
  // Model and firmware are read as hexadecimal: "1E" is 30 and "12" is 18.
  EXPECT_EQ(o.accounts[1].model, 0x1E);
  EXPECT_EQ(o.accounts[1].firmware, 0x12);
  EXPECT_EQ(o.accounts[1].password, "123456");
  EXPECT_EQ(o.accounts[1].loginAnswer, 'C');
  EXPECT_TRUE(o.accounts[2].refuseAttach);
  // "--modem" itself was not given: naming a link with "--modem-link" is enough to switch the
  // modem on.
  EXPECT_TRUE(o.modem);
  EXPECT_EQ(o.baud, 300u);
  // "0,5" was given with a decimal comma; comma and point are both accepted, as "0.25" further
  // down shows.
  EXPECT_DOUBLE_EQ(o.faults.dropRate, 0.5);
  EXPECT_EQ(o.faults.delayMs, 5000u);
  EXPECT_TRUE(o.faults.split);
  EXPECT_EQ(o.faults.floodCount, 60u);
  ASSERT_EQ(o.scripts.size(), 1u);
  // Zones count from 1 on the command line and from 0 inside, so zone 3 has index 2.
  EXPECT_EQ(o.scripts[0].index, 2);
  EXPECT_EQ(o.loginAnswer, 'V');
  EXPECT_EQ(o.kvrPath, "panel.kvr");
  EXPECT_EQ(o.voltages, (std::pair<std::uint16_t, std::uint16_t>{880, 700}));
  EXPECT_EQ(o.faults.closeAfter, 4u);
  EXPECT_EQ(o.faults.noCarrierAfter, 2u);
  EXPECT_DOUBLE_EQ(o.faults.duplicateRate, 0.25);
  EXPECT_EQ(o.faults.duplicateMs, 3000u);
  EXPECT_DOUBLE_EQ(o.faults.lateRate, 0.1);
  EXPECT_EQ(o.faults.lateMs, 6000u);
  EXPECT_EQ(o.faults.strayMs, 20000u);
  EXPECT_EQ(o.sampleEvents, 40u);
  EXPECT_EQ(o.listenAddress, "127.0.0.1");
}

TEST(SimOptions, RejectsWhatItCannotUse) {
  // Each entry breaks one rule: a missing value, a number out of range, a wrong length or an
  // unknown word. 70000 is above the highest port 65535, a rate of 1.5 is above 1, and 257 sample
  // events are one more than the ring's 256 slots.
  const std::vector<std::vector<std::string>> cases = {
      {"--tcp"},
      {"--tcp", "70000"},
      {"--account", "1B2:E"},
      {"--account", "1B2C:X"},
      {"--account", "1B2C:E:bogus"},
      {"--model", "11"},
      {"--password", "12345"},
      {"--drop", "1.5"},
      {"--drop", "abc"},
      {"--duplicate", "2"},
      {"--late"},
      {"--late-ms", "-1"},
      {"--stray", "0"},
      {"--script-zone", "49:10:10"},
      {"--script-trouble", "5:0:10"},
      {"--login-answer", "X"},
      {"--baud", "0"},
      {"--voltage", "880"},
      {"--close-after", "0"},
      {"--sample-events", "257"},
      {"--frobnicate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + (c.size() > 1 ? " " + c[1] : ""));
    EXPECT_NE(parseOptions(c).error, "");
  }
  EXPECT_NE(helpText().find("--account"), std::string::npos);
}

TEST(SimWorld, StartsFromTheFactoryImageOrAKvrFile) {
  auto built = buildWorld(parse({"--account", "1B2C:G:model=08"}).options);
  ASSERT_TRUE(built.world);
  PanelCore& main = *built.world->main;
  EXPECT_EQ(main.model(), 0x10);
  EXPECT_EQ(main.memory()[320], 0xFF);  // every zone enabled
  // The session has to be opened before the login is handled, as a new connection would do.
  main.beginSession();
  EXPECT_EQ(main.handle(testing::factoryLogin())->packet[1], 'P');
  // The lookup ignores case and gives null for an unknown account. The account's own model 08
  // leaves the main panel at 0x10.
  ASSERT_NE(built.world->panel("1b2c"), nullptr);
  EXPECT_EQ(built.world->panel("1B2C")->model(), 0x08);
  EXPECT_EQ(built.world->panel("9999"), nullptr);

  image::ConfigImage kvr{};
  // The file stores a model number that is not the panel's own code: 3 in the image must come out
  // as 0x1E below.
  kvr.model = 3;
  kvr[100] = 0x77;
  const auto path = std::filesystem::temp_directory_path() / "zelvox_sim_world_test.kvr";
  ASSERT_TRUE(image::saveKvr(path, kvr));
  built = buildWorld(parse({path.c_str()}).options);
  // The file can go before the checks because the world already holds its content, and a failing
  // ASSERT then leaves nothing behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(built.world);
  EXPECT_EQ(built.world->main->model(), 0x1E);
  EXPECT_EQ(built.world->main->memory()[100], 0x77);

  built = buildWorld(parse({"/nonexistent/panel.kvr"}).options);
  // A file that can't be read gives no world at all, not one with factory settings, so callers
  // must test world before using it.
  EXPECT_FALSE(built.world);
  EXPECT_NE(built.error, "");
}

TEST(SimWorld, SampleEventsFillTheRingOldestFirstUpToTheClock) {
  PanelCore panel({.clock = sys_days{year{2012} / 3 / 5} + hours{14}});
  // Starting near the end forces a wrap: 12 events fill slots 250 to 255 and then 0 to 5, which
  // leaves 6 as the next slot, since 262 % 256 = 6.
  panel.memory()[PanelCore::kNextSlotAddress] = 250;
  writeSampleEvents(panel, 12);
  EXPECT_EQ(panel.memory()[PanelCore::kNextSlotAddress], (250 + 12) % 256);
  // The samples carry earlier times, but the panel's clock must read the same afterwards as
  // before.
  EXPECT_EQ(panel.clock(), sys_days{year{2012} / 3 / 5} + hours{14});
  auto rec = [&](int slot) {
    std::array<std::uint8_t, 8> r{};
    std::copy_n(panel.memory().begin() + PanelCore::kEventRingStart + 8 * slot, 8, r.begin());
    return r;
  };
  // The newest sample (slot 5) is 37 minutes before the clock: 13:23 the same day.
  EXPECT_EQ(events::decodeEventDateTime(rec(5), 0x16),
            (events::EventDateTime{5, 3, 2012, 13, 23, 0}));
  EXPECT_EQ(events::eventDescription(rec(250)[1]),
            events::EveStr(1));  // the history starts with an arming
  // These are the first slot, both sides of the wrap and the last slot. Slot 6 was not written and
  // must not pass for a record.
  for (int slot : {250, 255, 0, 5})
    EXPECT_TRUE(events::isEventRecord(rec(slot)[0]));
  EXPECT_FALSE(events::isEventRecord(rec(6)[0]));
}

TEST(ControlInterpreter, CommandsChangeTheSelectedPanel) {
  // The account and the modem are needed by later steps: "account 1B2C offline" and "dial
  // nocarrier on" act on them.
  auto built = buildWorld(parse({"--account", "1B2C:E", "--modem"}).options);
  SimWorld& world = *built.world;
  ControlInterpreter control(world);
  struct Step {
    const char* line;
    bool ok;
  };
  // The steps run in order on one world, and the checks after the loop look at their combined
  // effect. Refused steps matter there too, because they must leave earlier values alone.
  const Step steps[] = {
      {"zone 3 open", true},
      {"zone 49 open", false},
      {"zone 3 ajar", false},
      {"trouble 5 on", true},
      {"trouble 120 on", false},
      {"mains fail", true},
      {"voltage 800 700", true},
      {"login C", true},
      {"login X", false},
      {"fault drop 0.5", true},
      {"fault drop 2", false},
      {"fault corrupt 1", true},
      {"fault delay 5000", true},
      {"fault split on", true},
      {"fault splitms 200", true},
      {"fault merge on", true},
      {"fault flood 60", true},
      {"fault silent on", true},
      {"fault close", true},
      {"fault nocarrier", true},
      {"fault dropnext 2", true},
      {"fault corruptnext 1", true},
      {"fault closeafter 3", true},
      {"fault duplicate 0.3", true},
      {"fault duplicate 3", false},
      {"fault duplicatems 2500", true},
      {"fault late 0.2", true},
      {"fault latems 7000", true},
      {"fault stray 15000", true},
      {"fault stray soon", false},
      {"receiver silent on", true},
      {"fault bogus 1", false},
      {"peek 8191", true},
      {"peek 8191 2", false},
      {"account 1B2C offline", true},
      {"account 9999 offline", false},
      {"select 9999", false},
      {"hangup", true},
      {"ring", false},
      {"dial nocarrier on", true},
      {"", false},
      {"dance", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    const std::string answer = control.execute(s.line);
    // rfind() with position 0 can match only at the start, so this tests the prefix, whatever text
    // follows it.
    EXPECT_EQ(answer.rfind(s.ok ? "ok" : "erro", 0), 0u) << answer;
  }
  PanelCore& p = *world.main;
  // "zone 3" became index 2, while trouble numbers are used as given. The mains failure shows up
  // as trouble 0.
  EXPECT_TRUE(p.zoneOpen(2));
  EXPECT_TRUE(p.trouble(5));
  EXPECT_TRUE(p.trouble(0));
  // The second number of "voltage 800 700" is the battery's.
  EXPECT_EQ(p.batteryRaw(), 700);
  EXPECT_EQ(p.forcedLoginAnswer(), 'C');
  const FaultPlan& f = p.faults();
  // Still 0.5: the refused "fault drop 2" did not overwrite it. The same goes for 0.3 after "fault
  // duplicate 3".
  EXPECT_DOUBLE_EQ(f.dropRate, 0.5);
  EXPECT_DOUBLE_EQ(f.corruptRate, 1.0);
  EXPECT_EQ(f.delayMs, 5000u);
  EXPECT_TRUE(f.split && f.merge && f.silent && f.closeNext && f.noCarrierNext);
  EXPECT_EQ(f.splitMs, 200u);
  EXPECT_EQ(f.floodCount, 60u);
  EXPECT_EQ(f.dropNext, 2u);
  EXPECT_EQ(f.closeAfter, 3u);
  EXPECT_DOUBLE_EQ(f.duplicateRate, 0.3);
  EXPECT_EQ(f.duplicateMs, 2500u);
  EXPECT_DOUBLE_EQ(f.lateRate, 0.2);
  EXPECT_EQ(f.lateMs, 7000u);
  EXPECT_EQ(f.strayMs, 15000u);
  EXPECT_FALSE(world.receiver.find("1B2C")->online);
  EXPECT_TRUE(world.modem->noCarrierOnDial);
  EXPECT_TRUE(world.receiver.silent);
  EXPECT_EQ(control.execute("status").rfind("ok armed= open=3 ", 0), 0u);

  // Commands after "select" reach the account's panel only.
  EXPECT_EQ(control.execute("select 1b2c"), "ok");
  control.execute("zone 7 open");
  EXPECT_TRUE(world.panel("1B2C")->zoneOpen(6));
  EXPECT_FALSE(p.zoneOpen(6));
  control.execute("fault clear");
  // Clearing the faults reached only the selected account's panel, so the main panel is still
  // silent.
  EXPECT_TRUE(p.faults().silent);
  EXPECT_FALSE(control.quitRequested());
  EXPECT_EQ(control.execute("quit"), "ok");
  // The interpreter only records the wish to quit; ending the program is left to whoever runs it.
  EXPECT_TRUE(control.quitRequested());
}

TEST(PanelEventsAsTheProgramReadsThem, RecordsDecodeToTheSimulatedEvent) {
  // The program's own event decoder must read what the simulated panel writes.
  for (std::uint8_t firmware : {std::uint8_t{0x11}, std::uint8_t{0x16}}) {
    SCOPED_TRACE(int(firmware));
    PanelCore panel({.firmware = firmware,
                     .clock = sys_days{year{2012} / 4 / 5} + hours{7} + minutes{1} + seconds{9}});
    panel.appendEvent(event_type::kAlarm, true, 5, 0, true);
    panel.appendEvent(event_type::kRemoteArm, false, 0, 1);
    std::array<std::uint8_t, 8> rec{};
    // A new panel starts at slot 0, so the alarm is the first 8-byte record of the ring and the
    // remote arming the next one.
    std::copy_n(panel.memory().begin() + PanelCore::kEventRingStart, 8, rec.begin());
    EXPECT_TRUE(events::isEventRecord(rec[0]));
    EXPECT_EQ(events::decodeEventDateTime(rec, firmware),
              (events::EventDateTime{5, 4, 2012, 7, 1, 9}));
    EXPECT_EQ(events::eventDescription(rec[1]), events::EveStr(42 + 3));  // "Disparo"
    // Slot 1 begins 8 bytes further on. The buffer is reused, and the copy overwrites all of it.
    std::copy_n(panel.memory().begin() + PanelCore::kEventRingStart + 8, 8, rec.begin());
    EXPECT_EQ(events::eventDescription(rec[1]), events::EveStr(21));  // "Ativação remota"
  }
}

}  // namespace
}  // namespace zelvox::sim
