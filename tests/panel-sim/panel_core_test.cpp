/*
 * Exercises the simulated alarm panel through its packet interface and its test controls. A
 * request goes in through handle, which returns a reply packet with its delay or nothing at all,
 * and setters such as setZoneOpen and setMainsFailure play the outside world. Apart from ping,
 * login and logout, requests are answered only after a login in the current session, so most tests
 * log in first. Memory, clock, arming, outputs and the event ring are state of one PanelCore, and
 * later steps in a test often build on earlier ones. Time moves only when a test calls advance or
 * sets the clock.
 */
#include "panel-sim/panel_core.h"

#include <gtest/gtest.h>

#include <random>

#include "events/event_rows.h"
#include "sim_test_util.h"

namespace zelvox::sim {
namespace {

using namespace std::chrono;
using testing::Bytes;
using testing::logIn;
using testing::packet;
using testing::replyData;

class LoggedInPanel : public ::testing::Test {
 protected:
  // The login comes before the test body, so a missing reply in these tests is not due to a closed
  // session. The fixture is built anew for each test, and changes to memory or faults do not leak.
  void SetUp() override { logIn(panel); }
  PanelCore panel;
};

// The reply code is the command with bit 7 set, for example 0x17 gives 0x97. Login is the
// exception and is tested separately, because it answers with a letter.
TEST_F(LoggedInPanel, AnswersEveryCommandWithItsReplyCodeAndLayout) {
  struct Case {
    const char* name;
    Bytes request;
    std::uint8_t replyCode;
    std::size_t dataBytes;
  };
  // The requests share one session, so logout has to stay last: after it the panel would ignore
  // the commands that need a login.
  const Case cases[] = {
      {"ping", link::pingRequest(), 0x90, 0},
      {"memory read", *link::memoryReadRequest(1024, 189), 0x92, 189},
      {"memory write", *link::memoryWriteRequest(0x13, 0, Bytes(33, 0x11)), 0x93, 2},
      {"event-code write", *link::memoryWriteRequest(0x1A, 5888, Bytes(33, 0x22)), 0x9A, 2},
      {"troubles", link::troubleRequest(), 0x94, 15},
      {"arm", link::armRequest(0), 0x96, 1},
      {"status", link::statusRequest(), 0x97, 25},
      {"clock", *link::clockRequest({2012, 12, 31, 23, 59, 7}), 0x98, 0},
      {"output query", link::outputRequest(0x10), 0x99, 1},
      {"bypass", link::bypassRequest({}), 0x9B, 0},
      {"clear triggers", link::clearTriggersRequest(), 0x9C, 0},
      {"logout", link::logoutRequest(), 0x95, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = panel.handle(packet(c.request));
    ASSERT_TRUE(r);
    EXPECT_TRUE(link::packetValid(r->packet));
    EXPECT_EQ(r->packet[1], c.replyCode);
    // The length byte counts the reply code and the data, but neither itself nor the two checksum
    // bytes. A status reply with 25 data bytes therefore starts with 26.
    EXPECT_EQ(r->packet[0], c.dataBytes + 1);
    EXPECT_EQ(r->delayMs, 0u);
  }
}

TEST(PanelLogin, AnswerLetterFollowsPasswordForcedAnswerAndCallBack) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 3> password;
    char forced;
    bool calledBack;
    char letter;
    bool loggedIn;
  };
  const std::array<std::uint8_t, 3> right{0x5A, 0x24, 0x13};
  const std::array<std::uint8_t, 3> wrong{0x5A, 0x24, 0x14};
  // A wrong password gives S whatever answer is forced. With the right one a forced letter
  // replaces P and leaves the session logged out, except that a forced C is dropped once the
  // session is itself the call-back.
  const Case cases[] = {
      {"right password", right, 0, false, 'P', true},
      {"wrong password", wrong, 0, false, 'S', false},
      {"forced call-back", right, 'C', false, 'C', false},
      {"call-back call itself", right, 'C', true, 'P', true},
      {"forced newer program", right, 'V', false, 'V', false},
      {"forced answer needs the right password", wrong, 'C', false, 'S', false},
      {"forced wrong password", right, 'S', false, 'S', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelCore panel;
    panel.setForcedLoginAnswer(c.forced);
    // The forced answer is set before the session begins and still applies, so beginSession does
    // not reset it.
    panel.beginSession(c.calledBack);
    auto r = panel.handle(packet(link::loginRequest(c.password)));
    ASSERT_TRUE(r);
    // A login reply has no data: its length byte is 1 and the letter takes the place of the reply
    // code.
    EXPECT_EQ(r->packet[0], 1);
    EXPECT_EQ(r->packet[1], static_cast<std::uint8_t>(c.letter));
    EXPECT_EQ(panel.loggedIn(), c.loggedIn);
  }
}

TEST(PanelLog, OneLinePerRequestAndReplyWithoutThePassword) {
  PanelCore panel;
  std::vector<std::string> lines;
  panel.log = [&lines](const std::string& l) { lines.push_back(l); };
  panel.beginSession();
  panel.handle(testing::factoryLogin());
  panel.handle(packet(link::statusRequest()));
  ASSERT_TRUE(panel.setPassword("987654"));
  // Address 189 is where the password is kept, so this reply and the write after it would both
  // expose it if data bytes were logged.
  panel.handle(packet(*link::memoryReadRequest(189, 3)));
  panel.handle(packet(*link::memoryWriteRequest(0x13, 189, Bytes{0x98, 0x76, 0x54, 0})));
  // Four requests with one line each for request and reply. Requests are at even indices, and
  // setPassword adds no line.
  ASSERT_EQ(lines.size(), 8u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("5A 24 13"), std::string::npos) << l;
    EXPECT_EQ(l.find("98 76 54"), std::string::npos) << l;
    EXPECT_EQ(l.find('\n'), std::string::npos);
  }
  EXPECT_NE(lines[0].find("login [05 11 ...]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"P\""), std::string::npos) << lines[1];
  // A request without data is logged whole: length, command and the two checksum bytes.
  EXPECT_NE(lines[2].find("[01 17 86 71]"), std::string::npos) << lines[2];
  EXPECT_NE(lines[5].find("[04 92 + 3 bytes de dados]"), std::string::npos) << lines[5];
  // The length 08 is the command, two address bytes, the count and four data bytes. Address 189
  // appears as 00 BD, and the count of 3 leaves out the extra byte that follows the counted ones.
  EXPECT_NE(lines[6].find("@189 n=3 [08 13 00 BD 03 + 4 bytes de dados]"), std::string::npos)
      << lines[6];
}

TEST(PanelLogin, PasswordIsTheCodeInSlot63WhenMemoryHoldsOne) {
  PanelCore panel;
  ASSERT_TRUE(panel.setPassword("102030"));
  // Slot 63 starts at 63 * 3 = 189, with two digits to a byte. The digit 0 is stored as nibble A,
  // so the pair 10 becomes 0x1A.
  EXPECT_EQ(panel.memory()[189], 0x1A);
  EXPECT_EQ(panel.memory()[190], 0x2A);
  EXPECT_EQ(panel.memory()[191], 0x3A);
  panel.beginSession();
  // Once the slot holds a code, the default password no longer works.
  EXPECT_EQ(panel.handle(testing::factoryLogin())->packet[1], 'S');
  EXPECT_EQ(panel.handle(packet(link::loginRequest({0x1A, 0x2A, 0x3A})))->packet[1], 'P');
  // A code must have exactly six characters and all of them digits; otherwise setPassword returns
  // false.
  EXPECT_FALSE(panel.setPassword("12345"));
  EXPECT_FALSE(panel.setPassword("12345x"));
}

TEST(PanelLogin, OnlyPingLoginAndLogoutAreAnsweredBeforeALogin) {
  PanelCore panel;
  panel.beginSession();
  EXPECT_TRUE(panel.handle(packet(link::pingRequest())));
  EXPECT_TRUE(panel.handle(packet(link::logoutRequest())));
  EXPECT_FALSE(panel.handle(packet(link::statusRequest())));
  EXPECT_FALSE(panel.handle(packet(*link::memoryReadRequest(0, 8))));
  EXPECT_FALSE(panel.handle(packet(*link::memoryWriteRequest(0x13, 0, Bytes(9, 1)))));
  // The refused write would have put 1 here, so the zero shows that it was ignored and not merely
  // left unanswered.
  EXPECT_EQ(panel.memory()[0], 0);
  // A logout ends the session; a new connection starts without a login too.
  logIn(panel);
  EXPECT_TRUE(panel.handle(packet(link::statusRequest())));
  panel.handle(packet(link::logoutRequest()));
  EXPECT_FALSE(panel.handle(packet(link::statusRequest())));
  logIn(panel);
  // No logout was sent before this, so beginSession itself has to drop the login.
  panel.beginSession();
  EXPECT_FALSE(panel.handle(packet(link::statusRequest())));
}

TEST_F(LoggedInPanel, MemoryWriteStoresTheCountedBytesAndReadsThemBack) {
  Bytes block(33);
  // Values start at 1 so that a stored byte can be told from the zeros of untouched memory.
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(replyData(panel, *link::memoryWriteRequest(0x13, 672, block)));
  auto back = replyData(panel, *link::memoryReadRequest(672, 33));
  ASSERT_TRUE(back);
  // 32 bytes counted; the 33rd rides along and is not stored.
  EXPECT_EQ(Bytes(back.data.begin(), back.data.begin() + 32),
            Bytes(block.begin(), block.end() - 1));
  // The read covers one byte more than was stored, at 672 + 32 = 704, which would show 33 if the
  // extra byte had been written.
  EXPECT_EQ(back[32], 0);
}

TEST(PanelMemory, WriteEchoDependsOnFirmware) {
  struct Case {
    std::uint8_t firmware;
    std::uint8_t command;
    Bytes echo;
  };
  // The reply echoes the address from firmware 0x16 on and two zero bytes at 0x15 and below. Both
  // write commands follow the same rule.
  const Case cases[] = {
      {0x15, 0x13, {0x00, 0x00}},
      {0x16, 0x13, {0x02, 0xA0}},
      {0x21, 0x1A, {0x02, 0xA0}},
      {0x12, 0x1A, {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    PanelCore panel({.firmware = c.firmware});
    logIn(panel);
    // The address has two different nonzero bytes, so an echo with swapped bytes or a zero echo
    // cannot pass for the right one.
    auto r = panel.handle(packet(*link::memoryWriteRequest(c.command, 0x02A0, Bytes(5, 7))));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->packet[1], c.command | 0x80);
    // Drops the length and code in front and the two checksum bytes at the end, leaving the data.
    EXPECT_EQ(Bytes(r->packet.begin() + 2, r->packet.end() - 2), c.echo);
  }
}

TEST_F(LoggedInPanel, MalformedOrOutOfRangeRequestsGetNoReplyAndTouchNothing) {
  auto badChecksum = packet(link::statusRequest());
  badChecksum.back() ^= 1;
  auto longer = packet(link::statusRequest());
  longer.push_back(0);
  // The checksum and the length 8 are right, but the count says 5. Four data bytes go with a count
  // of 3, since one extra byte follows the counted ones.
  Bytes writeCountMismatch = packet({0x08, 0x13, 0x00, 0x00, 0x05, 1, 2, 3, 4});
  // Most of these go through packet, so their checksum is good and the named fault is what stops
  // them. The read at 65535 asks for 255 bytes: in 16 bits the end would wrap to 254 and look in
  // range, so the bounds check needs a wider sum.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"bad checksum", badChecksum},
      {"longer than its length byte", longer},
      {"shorter than a packet", {0x01, 0x10}},
      {"empty", {}},
      {"length byte zero", packet({0x00})},
      {"unknown command", packet({0x01, 0x20})},
      {"status with data", packet({0x02, 0x17, 0x00})},
      {"read past 8191", packet({0x04, 0x12, 0x1F, 0xFF, 0x02})},
      {"read at 8192", packet({0x04, 0x12, 0x20, 0x00, 0x01})},
      {"read at 65535", packet({0x04, 0x12, 0xFF, 0xFF, 0xFF})},
      {"write past 8191", packet({0x07, 0x13, 0x1F, 0xFF, 0x02, 9, 9, 9})},
      {"write count not matching length", writeCountMismatch},
      {"arm mode 3", packet({0x02, 0x16, 0x03})},
      {"clock not BCD", packet({0x07, 0x18, 0x12, 0x1A, 0x01, 0x00, 0x00, 0x00})},
      {"clock 30 February", packet({0x07, 0x18, 0x12, 0x02, 0x30, 0x00, 0x00, 0x00})},
      {"clock 24 hours", packet({0x07, 0x18, 0x12, 0x02, 0x01, 0x24, 0x00, 0x00})},
      {"unknown output", packet({0x02, 0x19, 0x41})},
  };
  const auto before = panel.memory();
  // The memory accessor gives a view of live memory, which would change along with it. Comparing
  // against the view would prove nothing, so the bytes are copied.
  const std::array<std::uint8_t, PanelCore::kMemorySize> snapshot = [&] {
    std::array<std::uint8_t, PanelCore::kMemorySize> a{};
    std::copy(before.begin(), before.end(), a.begin());
    return a;
  }();
  const auto clock = panel.clock();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(panel.handle(c.bytes));
  }
  EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), panel.memory().begin()));
  EXPECT_EQ(panel.clock(), clock);
  // The last byte of memory is readable and writable.
  EXPECT_TRUE(panel.handle(packet({0x04, 0x12, 0x1F, 0xFF, 0x01})));
  // The count is 1, so only 0x42 is stored. The extra byte falls on address 8192 and does not make
  // the write out of range.
  EXPECT_TRUE(panel.handle(packet({0x06, 0x13, 0x1F, 0xFF, 0x01, 0x42, 0x00})));
  EXPECT_EQ(panel.memory()[8191], 0x42);
}

TEST(PanelStatus, ReplyCarriesModelFirmwareZonesVoltagesAndClock) {
  PanelCore panel({.model = 0x1E,
                   .firmware = 0x13,
                   .clock = sys_days{year{2012} / 9 / 3} + hours{7} + minutes{5}});
  logIn(panel);
  panel.setZoneOpen(0, true);
  // Zone arguments count from 0, so index 9 is zone 10. Open and violated bytes alternate from
  // d[3], which puts zone 10 at bit 1 of d[3 + 2 * 1] = d[5].
  panel.setZoneOpen(9, true);
  panel.setZoneOpen(47, true);
  panel.setVoltages(0x0370, 0x0345);
  auto d = replyData(panel, link::statusRequest());
  ASSERT_TRUE(d);
  ASSERT_EQ(d.data.size(), 25u);
  EXPECT_EQ(d[0], 0x1E);
  EXPECT_EQ(d[1], 0x13);
  EXPECT_EQ(d[2], 0x00);
  EXPECT_EQ(d[3], 0x01);   // zones 1-8 open
  EXPECT_EQ(d[5], 0x02);   // zone 10
  EXPECT_EQ(d[13], 0x80);  // zone 48
  EXPECT_EQ(d[16], 0x03);
  EXPECT_EQ(d[17], 0x70);
  EXPECT_EQ(d[18], 0x03);
  EXPECT_EQ(d[19], 0x45);
  // Hour, minute, day, month and year since 2000 are plain binary here, while the clock request
  // carries the date and time as BCD.
  EXPECT_EQ(Bytes(d.data.begin() + 20, d.data.end()), (Bytes{7, 5, 3, 9, 12}));

  // A mains failure shows in two replies: the first voltage drops to zero in the status, and
  // trouble 0 is set.
  panel.setMainsFailure(true);
  d = replyData(panel, link::statusRequest());
  EXPECT_EQ(d[16], 0);
  EXPECT_EQ(d[17], 0);
  auto t = replyData(panel, link::troubleRequest());
  EXPECT_EQ(t[0], 0x01);
  panel.setTrouble(119, true);
  t = replyData(panel, link::troubleRequest());
  // The trouble reply holds fifteen bytes with the lowest index in bit 0, so 119 = 14 * 8 + 7 is
  // the top bit of the last byte.
  EXPECT_EQ(t[14], 0x80);
}

// Memory of a panel whose zones 1-48 are all enabled, optionally partitioned with zones 1-8
// in partition A and zones 9-16 in partition B.
void configure(PanelCore& panel, bool partitioned) {
  auto m = panel.memory();
  std::fill(m.begin() + 320, m.begin() + 328, 0xFF);
  // The partition maps below are filled in either way; this byte alone decides whether they divide
  // the system.
  m[675] = partitioned ? 1 : 0;
  m[256] = 0xFF;
  m[265] = 0xFF;
}

TEST(PanelArm, TogglesTheSelectedPartitionsAndRefusesWhenTheirZonesAreOpen) {
  // Zones opened by a step stay open for the steps after it, because the loop does not close them.
  struct Step {
    std::uint8_t mode;
    int openZone;  // -1: none
    std::uint8_t replyD0;
    std::uint8_t armedAfter;
  };
  struct Case {
    const char* name;
    bool partitioned;
    std::vector<Step> steps;
  };
  // Mode 0 selects the whole system, 1 partition A and 2 partition B. The reply holds the armed
  // state after the toggle, with A in bit 0 and B in bit 1, or 0x80 for a refusal. In the case for
  // A alone the state goes 1, then 3 when B joins, then 2 when A is toggled off.
  const Case cases[] = {
      {"whole system arms then disarms", false, {{0, -1, 0x01, 1}, {0, -1, 0x00, 0}}},
      {"open zone refuses arming", false, {{0, 3, 0x80, 0}}},
      {"open zone does not refuse disarming", false, {{0, -1, 0x01, 1}, {0, 3, 0x00, 0}}},
      {"A+B arms both", true, {{0, -1, 0x03, 3}, {0, -1, 0x00, 0}}},
      {"partition A alone", true, {{1, -1, 0x01, 1}, {2, -1, 0x03, 3}, {1, -1, 0x02, 2}}},
      {"open zone of B refuses B only", true, {{2, 9, 0x80, 0}, {1, 9, 0x01, 1}}},
      {"open zone of B refuses A+B", true, {{0, 9, 0x80, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelCore panel;
    configure(panel, c.partitioned);
    logIn(panel);
    for (const auto& s : c.steps) {
      if (s.openZone >= 0)
        panel.setZoneOpen(s.openZone, true);
      auto d = replyData(panel, link::armRequest(s.mode));
      ASSERT_TRUE(d);
      EXPECT_EQ(d[0], s.replyD0);
      // The shift binds tighter than the OR, so A lands in bit 0 and B in bit 1, matching
      // armedAfter.
      EXPECT_EQ(panel.partitionArmed(0) | panel.partitionArmed(1) << 1, s.armedAfter);
    }
  }
}

TEST(PanelArm, BypassedOpenZoneDoesNotBlockArmingAndAnArmedZoneFires) {
  PanelCore panel;
  configure(panel, false);
  logIn(panel);
  panel.setZoneOpen(4, true);
  // Bit 4 is the zone with index 4; the other five bytes are zero, so nothing else is bypassed.
  std::array<std::uint8_t, 6> flags{0x10};
  ASSERT_TRUE(replyData(panel, link::bypassRequest(flags)));
  EXPECT_TRUE(panel.zoneBypassed(4));
  EXPECT_EQ(replyData(panel, link::armRequest(0))[0], 0x01);

  // This zone was closed while arming, so opening it now raises an alarm. The bypassed zone has
  // been open all along and stays out of it.
  panel.setZoneOpen(5, true);
  EXPECT_TRUE(panel.zoneViolated(5));
  EXPECT_TRUE(panel.siren());
  EXPECT_FALSE(panel.zoneViolated(4));
  // The byte after the first open byte holds the violations of zones 1 to 8, and index 5 is bit 5,
  // 0x20.
  EXPECT_EQ(replyData(panel, link::statusRequest())[4], 0x20);

  // Clearing the triggers removes the stored violation and stops the siren, although the zone is
  // still open.
  ASSERT_TRUE(replyData(panel, link::clearTriggersRequest()));
  EXPECT_FALSE(panel.zoneViolated(5));
  EXPECT_FALSE(panel.siren());
}

TEST(PanelOutputs, BitsFollowTheModel) {
  struct Case {
    std::uint8_t model;
    std::uint8_t command;
    std::uint8_t bits;
  };
  // The same command drives a different bit depending on the model: 0x60 switches 0x40 on 0x10 but
  // 0x20 on 0x08. On 0x08 the command 0x80 switches nothing and reads back zero.
  const Case cases[] = {
      {0x10, 0x60, 0x40}, {0x10, 0x80, 0x20}, {0x1E, 0x60, 0x40},
      {0x08, 0x60, 0x20}, {0x08, 0x80, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << int(c.model) << " command " << int(c.command));
    PanelCore panel({.model = c.model});
    logIn(panel);
    EXPECT_EQ(replyData(panel, link::outputRequest(c.command))[0], c.bits);
    // The query 0x10 reports the outputs without switching them. If it toggled, the next line
    // would not come back to zero.
    EXPECT_EQ(replyData(panel, link::outputRequest(0x10))[0], c.bits);
    EXPECT_EQ(replyData(panel, link::outputRequest(c.command))[0], 0x00);  // toggles back
  }
}

TEST(PanelOutputs, SirenIsOnAfterAnAlarmAndTheSirenCommandSwitchesItOff) {
  PanelCore panel;
  configure(panel, false);
  logIn(panel);
  replyData(panel, link::armRequest(0));
  panel.setZoneOpen(0, true);
  // The open zone alone would not sound the siren; the arm request before it makes this an alarm,
  // which shows as bit 0x04.
  EXPECT_EQ(replyData(panel, link::outputRequest(0x10))[0], 0x04);
  EXPECT_EQ(replyData(panel, link::outputRequest(0x40))[0], 0x00);
}

TEST_F(LoggedInPanel, ClockIsSetFromPackedBcdAndRuns) {
  ASSERT_TRUE(replyData(panel, *link::clockRequest({2012, 12, 31, 23, 59, 7})));
  auto d = replyData(panel, link::statusRequest()).data;
  EXPECT_EQ(Bytes(d.begin() + 20, d.end()), (Bytes{23, 59, 31, 12, 12}));
  // The argument is in milliseconds. 53 seconds after 23:59:07 is midnight exactly, so minute,
  // hour, day, month and year all have to carry.
  panel.advance(53'000);  // 23:59:60 -> the new year
  d = replyData(panel, link::statusRequest()).data;
  EXPECT_EQ(Bytes(d.begin() + 20, d.end()), (Bytes{0, 0, 1, 1, 13}));
}

struct DecodedRecord {
  bool valid, marked, isEvent;
  int partition, type, number;
  events::EventDateTime when;
};

// Reads a record back with the event layer's decoder, as the event list does.
DecodedRecord decode(std::span<const std::uint8_t> bytes, std::uint8_t firmware) {
  // The decoder takes a fixed array of eight bytes, so the record is copied out of the span, which
  // must hold at least eight.
  std::array<std::uint8_t, 8> rec{};
  std::copy_n(bytes.begin(), 8, rec.begin());
  // The values must stay in the order of the struct's members. The top bit of the second byte
  // separates an event from its restoral, and the low nibble of the fourth holds the hundreds: 117
  // is stored as 1 and 17.
  return {events::isEventRecord(rec[0]),
          (rec[0] & 0x10) != 0,
          (rec[1] & 0x80) != 0,
          rec[0] & 0x0F,
          rec[1] & 0x7F,
          (rec[3] & 0x0F) * 100 + rec[2],
          events::decodeEventDateTime(rec, firmware)};
}

TEST(PanelEvents, RecordsUseTheDateLayoutOfTheFirmware) {
  // 0x11 and 0x12 lie on either side of the layout change, and 0x16 stands for later firmware. The
  // decoder is given the same firmware as the panel, since the date bytes are read differently on
  // each side.
  for (std::uint8_t firmware : {std::uint8_t{0x11}, std::uint8_t{0x12}, std::uint8_t{0x16}}) {
    SCOPED_TRACE(int(firmware));
    PanelCore panel(
        {.firmware = firmware,
         .clock = sys_days{year{2049} / 11 / 28} + hours{21} + minutes{34} + seconds{56}});
    panel.appendEvent(event_type::kAlarm, true, 117, 2, true);
    const auto rec = panel.memory().subspan(PanelCore::kEventRingStart, 8);
    const auto r = decode(rec, firmware);
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.marked);
    EXPECT_TRUE(r.isEvent);
    EXPECT_EQ(r.partition, 2);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.number, 117);
    EXPECT_EQ(r.when, (events::EventDateTime{28, 11, 2049, 21, 34, 56}));
    // From 0x12 on, the high nibble holds the month, 11 here. It shares its byte with the hundreds
    // of the number, so both parts have to be masked.
    EXPECT_EQ(rec[3] >> 4, firmware >= 0x12 ? 11 : 0);
    EXPECT_EQ(panel.memory()[PanelCore::kNextSlotAddress], 1);
  }
}

TEST(PanelEvents, RingWrapsAfter256AndSimulatedActionsAppendRecords) {
  PanelCore panel;
  configure(panel, false);
  // Starting at the last slot makes the event from the login wrap the index, and the records that
  // follow begin neatly at slot 0.
  panel.memory()[PanelCore::kNextSlotAddress] = 255;
  logIn(panel);  // remote access event in slot 255
  EXPECT_EQ(panel.memory()[PanelCore::kNextSlotAddress], 0);
  // Reads memory when called, so the same lambda sees records added later.
  const auto slot = [&](int k) {
    return decode(panel.memory().subspan(PanelCore::kEventRingStart + 8 * k, 8), 0x16);
  };
  EXPECT_EQ(slot(255).type, event_type::kRemoteAccess);
  EXPECT_TRUE(slot(255).isEvent);

  // Each action adds one record, so the order of these calls fixes the slot numbers checked below.
  // Arming is recorded as a restoral and disarming as an event, both with the same type.
  replyData(panel, link::armRequest(0));                         // slot 0: remote arm (restoral)
  panel.setZoneOpen(2, true);                                    // slot 1: alarm zone 3
  replyData(panel, link::armRequest(0));                         // slot 2: remote disarm (event)
  replyData(panel, link::bypassRequest({0x01}));                 // slot 3: bypass zone 1
  replyData(panel, *link::clockRequest({2013, 1, 2, 3, 4, 5}));  // slot 4: clock reset
  panel.setMainsFailure(true);                                   // slot 5: AC loss
  const std::array<std::pair<int, bool>, 6> expected{{{event_type::kRemoteArm, false},
                                                      {event_type::kAlarm, true},
                                                      {event_type::kRemoteArm, true},
                                                      {event_type::kBypass, true},
                                                      {event_type::kClockReset, true},
                                                      {event_type::kMains, true}}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(slot(k).type, expected[k].first);
    EXPECT_EQ(slot(k).isEvent, expected[k].second);
  }
  // Zone index 2 is recorded as zone 3, because event numbers count from 1.
  EXPECT_EQ(slot(1).number, 3);
  // The year shows that the record was stamped after the clock was set two slots earlier.
  EXPECT_EQ(slot(5).when.year, 2013);
  EXPECT_EQ(panel.memory()[PanelCore::kNextSlotAddress], 6);

  for (int i = 0; i < 300; ++i)
    panel.appendEvent(event_type::kAlarm, true, 1, 0);
  // 306 % 256 = 50: the index wraps once and old records are overwritten.
  EXPECT_EQ(panel.memory()[PanelCore::kNextSlotAddress], (6 + 300) % 256);
  EXPECT_EQ(panel.memory()[PanelCore::kEventRingStart - 1], 0);  // nothing written before the ring
}

TEST_F(LoggedInPanel, ReplyFaultsDoWhatTheySay) {
  const auto ping = packet(link::pingRequest());
  // A reference to the panel's own settings, so assignments take effect on the next request.
  auto& f = panel.faults();

  // The counted faults use themselves up, one per reply, while delayMs, silent and the rates last
  // until they are reset.
  f.dropNext = 2;
  EXPECT_FALSE(panel.handle(ping));
  EXPECT_FALSE(panel.handle(ping));
  EXPECT_TRUE(panel.handle(ping));

  f.corruptNext = 1;
  EXPECT_FALSE(link::checksumGood(panel.handle(ping)->packet));
  EXPECT_TRUE(link::checksumGood(panel.handle(ping)->packet));

  f.delayMs = 5000;
  EXPECT_EQ(panel.handle(ping)->delayMs, 5000u);
  f.delayMs = 0;

  f.silent = true;
  EXPECT_FALSE(panel.handle(ping));
  f.silent = false;

  f.dropRate = 1.0;
  EXPECT_FALSE(panel.handle(ping));
  f.dropRate = 0.0;
  f.corruptRate = 1.0;
  EXPECT_FALSE(link::checksumGood(panel.handle(ping)->packet));
  f.clear();
  // Two drops come from dropNext, one from silent and one from dropRate. Clearing the faults
  // leaves these totals alone.
  EXPECT_EQ(panel.stats().dropped, 4u);
  EXPECT_EQ(panel.stats().corrupted, 2u);
}

TEST(PanelFaults, RandomDropRateIsAboutRightAndRepeatsForTheSameSeed) {
  auto pattern = [](std::uint32_t seed) {
    PanelCore panel({.seed = seed});
    // A ping needs no login, so the panel's random numbers are used for the replies under test
    // only.
    panel.faults().dropRate = 0.5;
    std::vector<bool> answered;
    for (int i = 0; i < 1000; ++i)
      answered.push_back(bool(panel.handle(packet(link::pingRequest()))));
    return answered;
  };
  const auto a = pattern(7);
  EXPECT_EQ(a, pattern(7));
  EXPECT_NE(a, pattern(8));
  const auto answered = std::count(a.begin(), a.end(), true);
  // At a rate of 0.5, 1000 replies give 500 on average with a standard deviation of about 16, so
  // these bounds are some five deviations wide.
  EXPECT_GT(answered, 420);
  EXPECT_LT(answered, 580);
}

// Over many replies, the delays that the duplicate and late faults give: the same for the
// same seed, spread as their options say (the requester's time-out is 2 s on the modem and 4 s
// on TCP; a copy must come both before and after either).
TEST(PanelFaults, DuplicatesAndLateRepliesAreSpreadAroundTheTimeOutAndRepeatForTheSameSeed) {
  struct Spread {
    std::vector<std::uint32_t> copies;  // after the reply, ms
    std::vector<std::uint32_t> holds;   // late replies' delay, ms
    bool operator==(const Spread&) const = default;
  };
  auto spread = [](std::uint32_t seed) {
    PanelCore panel({.seed = seed});
    auto& f = panel.faults();
    f.duplicateRate = 0.3;
    f.lateRate = 0.2;
    Spread s;
    for (int i = 0; i < 3000; ++i) {
      const auto r = panel.handle(packet(link::pingRequest()));
      if (!r)
        continue;
      // The value is optional because 0 is a real result, a copy straight after the reply. A delay
      // of 0, in contrast, means the reply was not late.
      if (r->copyAfterMs)
        s.copies.push_back(*r->copyAfterMs);
      if (r->delayMs)
        s.holds.push_back(r->delayMs);
    }
    return s;
  };
  const Spread s = spread(11);
  EXPECT_EQ(s, spread(11));
  EXPECT_NE(s, spread(12));
  auto count = [](const std::vector<std::uint32_t>& v, std::uint32_t lo, std::uint32_t hi) {
    return std::count_if(v.begin(), v.end(), [=](std::uint32_t x) { return x >= lo && x <= hi; });
  };
  // 3000 * 0.3 = 900 copies are expected, and about a third of them follow at once. The tolerances
  // leave room for chance with other seeds.
  EXPECT_NEAR(static_cast<double>(s.copies.size()), 900, 120);
  EXPECT_NEAR(static_cast<double>(count(s.copies, 0, 0)), s.copies.size() / 3.0, 80);
  EXPECT_GT(count(s.copies, 1, 1999), 100);     // before either time-out
  EXPECT_GT(count(s.copies, 4001, 8000), 200);  // after both
  EXPECT_EQ(count(s.copies, 0, 8000), static_cast<long>(s.copies.size()));
  EXPECT_NEAR(static_cast<double>(s.holds.size()), 600, 100);
  // The shortest hold of 5 s is longer than either time-out, so a late reply arrives after the
  // requester has given up waiting.
  EXPECT_EQ(count(s.holds, 5000, 10000), static_cast<long>(s.holds.size()));
  EXPECT_GT(count(s.holds, 5000, 7500), 150);
  EXPECT_GT(count(s.holds, 7501, 10000), 150);
}

TEST(PanelFaults, StrayPacketsAreValidAndCopyRecentRepliesOrAnswerAPing) {
  PanelCore panel;
  const Bytes pingReply = packet({0x01, 0x90});
  // Without an earlier reply to copy, the panel falls back to an answer to a ping.
  EXPECT_EQ(panel.strayPacket(), pingReply);  // nothing sent yet
  logIn(panel);
  std::vector<Bytes> sent;
  for (std::uint16_t address : {0, 64, 128, 192, 256, 320}) {
    sent.push_back(panel.handle(packet(*link::memoryReadRequest(address, 16)))->packet);
  }
  panel.faults().corruptNext = 1;
  const Bytes damaged = panel.handle(packet(*link::memoryReadRequest(400, 16)))->packet;
  sent.push_back(damaged);
  sent.back().back() ^= 0xFF;  // what the panel meant to send
  int copies = 0;
  for (int i = 0; i < 200; ++i) {
    const Bytes p = panel.strayPacket();
    // The latest reply went out damaged, so a good checksum here also shows that stray copies come
    // from the packet as it was before the damage.
    EXPECT_TRUE(link::checksumGood(p));
    // Some stray packets are ping answers even when there are replies to copy; they are left out
    // of the search among the recent ones.
    if (p == pingReply)
      continue;
    ++copies;
    // One of the last four replies.
    EXPECT_NE(std::find(sent.end() - 4, sent.end(), p), sent.end());
  }
  EXPECT_GT(copies, 120);
  // One packet came from the call before the login and 200 from the loop.
  EXPECT_EQ(panel.stats().stray, 201u);
}

TEST(PanelScripts, ZonesAndTroublesComeAndGoOnTheirTimers) {
  PanelCore panel;
  panel.addZoneScript(7, 1000, 2000);  // closed 2 s, open 1 s, ...
  panel.addTroubleScript(0, 500, 500);
  // Stops 1 ms before a change of both scripts: at 2000 the zone opens and the trouble goes off.
  // The next advance shows that a toggle due exactly at the new time has already run.
  panel.advance(1999);
  EXPECT_FALSE(panel.zoneOpen(7));
  EXPECT_TRUE(panel.trouble(0));  // on at 500, off at 1000, on at 1500
  panel.advance(1);
  EXPECT_TRUE(panel.zoneOpen(7));
  EXPECT_FALSE(panel.trouble(0));
  // The first argument after the zone is the open time, 1000 ms, so the zone closes again at 3000.
  panel.advance(1000);
  EXPECT_FALSE(panel.zoneOpen(7));
  // One advance across many periods runs every toggle in order.
  panel.advance(30'000);
  EXPECT_EQ(panel.zoneOpen(7), false);  // at 33000: 33000 mod 3000 = 0 -> just closed
  EXPECT_EQ(panel.nowMs(), 33'000u);
}

TEST(PanelRobustness, RandomRequestsNeverCrashOrReplyOutsideTheTable) {
  // The fixed seed makes a failing request come up again at the same iteration.
  std::mt19937 rng(12345);
  PanelCore panel;
  logIn(panel);
  for (int i = 0; i < 20000; ++i) {
    Bytes p(1 + rng() % 12);
    for (auto& b : p)
      b = static_cast<std::uint8_t>(rng());
    // Purely random bytes would be rejected early almost every time. Half the packets get a
    // matching length and about half a command from 0x10 to 0x1D, one past the known range, so
    // that many reach the handlers.
    if (rng() % 2)
      p[0] = static_cast<std::uint8_t>(p.size() - 1);
    if (p.size() > 1 && rng() % 2)
      p[1] = static_cast<std::uint8_t>(0x10 + rng() % 14);
    auto withCrc = packet(p);
    // One packet in eight keeps a wrong checksum, so rejection is mixed in with accepted requests.
    if (rng() % 8 == 0)
      withCrc.back() ^= 0x01;
    if (auto r = panel.handle(withCrc)) {
      EXPECT_TRUE(link::packetValid(r->packet));
      const std::uint8_t code = r->packet[1];
      // No login answer is forced here, so C and V cannot appear.
      EXPECT_TRUE((code >= 0x90 && code <= 0x9C) || code == 'P' || code == 'S');
    }
    // A random logout may have ended the session. Without a new login, most later requests would
    // be ignored and the handlers would go untested.
    if (!panel.loggedIn())
      logIn(panel);
  }
}

}  // namespace
}  // namespace zelvox::sim
