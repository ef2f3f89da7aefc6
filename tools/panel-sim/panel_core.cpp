/*
 * Simulates an alarm panel: a memory image, live zone and output state, a clock and a set of
 * programmed faults. handle() passes a request to answer(), which checks the packet and calls the
 * matching command method, then applies drop, corruption, delay and duplication to the reply.
 * Settings such as the password, partitions and enabled zones are read from memory_ when needed,
 * so a memory write changes behaviour at once. Events go into a ring inside the same memory, where
 * a client can read them back. advance() moves the clock and plays the zone and trouble scripts.
 */
#include "panel_core.h"

#include <algorithm>
#include <cstdio>

#include "common/digit_pairs.h"
#include "link/checksum.h"
#include "link/panel_commands.h"
#include "packet_text.h"

namespace zelvox::sim {
namespace {

using namespace std::chrono;

// Memory the panel itself consults.
constexpr std::size_t kRemotePasswordSlot = 63 * 3;  // user code slot 63, three bytes
constexpr std::size_t kPartitionASet = 256;          // zones of partition A, one bit each
constexpr std::size_t kPartitionBSet = 264;
constexpr std::size_t kZoneEnabledSet = 320;
constexpr std::size_t kPartitionedByte = 675;  // bit 0: the panel is partitioned

// Supply reading while the mains have failed: the rail sits on the battery.
constexpr std::uint16_t kMainsFailedSupplyRaw = 0;

// Bits count from the lowest: index 10 is bit 2 of the byte at base + 1.
bool bitSet(std::span<const std::uint8_t> bytes, std::size_t base, int index) {
  return (bytes[base + static_cast<std::size_t>(index / 8)] >> (index % 8)) & 1;
}

// Two decimal digits in one byte: 0x59 gives 59, while 0x5A has no decimal value and gives
// nothing.
std::optional<int> fromBcd(std::uint8_t b) {
  const int hi = b >> 4;
  const int lo = b & 0x0F;
  if (hi > 9 || lo > 9)
    return std::nullopt;
  return hi * 10 + lo;
}

// Six decimal digits as the three digit-pair bytes of a code slot.
std::optional<std::array<std::uint8_t, 3>> encodePassword(const std::string& digits) {
  if (digits.size() != 6 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::array<std::uint8_t, 3> code{};
  // Each pair of digits is packed as one byte with a digit per nibble, then converted to the form
  // kept in memory.
  for (std::size_t i = 0; i < 3; ++i)
    code[i] = common::EncodeDigitPair(
        static_cast<std::uint8_t>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0')));
  return code;
}

// A reply packet without its checksum: length byte, code, data.
std::vector<std::uint8_t> reply(int code, std::initializer_list<std::uint8_t> data = {}) {
  std::vector<std::uint8_t> p;
  p.reserve(data.size() + 4);
  // The length byte counts the code and the data, but neither itself nor the checksum: two data
  // bytes give 3.
  p.push_back(static_cast<std::uint8_t>(data.size() + 1));
  p.push_back(static_cast<std::uint8_t>(code));
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

// The seed spread over all 32 bits (a splitmix32 step), so that a small seed does not start
// xorshift32 on tiny values: with seed 1 the first draw was below 0.001, and any drop rate
// dropped the first reply.
std::uint32_t mixedSeed(std::uint32_t seed) {
  std::uint32_t z = seed + 0x9E3779B9u;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  // xorshift32 never leaves zero, so a zero state is replaced.
  return z == 0 ? 1u : z;
}

}  // namespace

PanelCore::PanelCore() : PanelCore(Config{}) {}

PanelCore::PanelCore(Config config)
    : model_(config.model),
      firmware_(config.firmware),
      fallbackPassword_(std::move(config.password)),
      rng_(mixedSeed(config.seed)),
      clock_(config.clock) {}

void PanelCore::loadMemory(std::span<const std::uint8_t> bytes) {
  // A short image leaves the rest of memory as it was; a long one is cut at the end of memory.
  std::copy_n(bytes.begin(), std::min(bytes.size(), memory_.size()), memory_.begin());
}

bool PanelCore::setPassword(const std::string& sixDigits) {
  const auto code = encodePassword(sixDigits);
  if (!code)
    return false;
  // Stored in memory like any user code, so a client can read it or overwrite it with a memory
  // write.
  std::copy(code->begin(), code->end(), memory_.begin() + kRemotePasswordSlot);
  return true;
}

std::array<std::uint8_t, 3> PanelCore::passwordBytes() const {
  std::array<std::uint8_t, 3> code{memory_[kRemotePasswordSlot], memory_[kRemotePasswordSlot + 1],
                                   memory_[kRemotePasswordSlot + 2]};
  // A zero high nibble in the first byte marks the slot as empty.
  if ((code[0] >> 4) != 0)
    return code;
  // Slot 63 empty: the panel falls back to its built-in password.
  if (auto fallback = encodePassword(fallbackPassword_))
    return *fallback;
  // Reached when the configured password is not six digits. The dereference relies on
  // kFactoryPassword being valid.
  return *encodePassword(kFactoryPassword);
}

void PanelCore::beginSession(bool calledBack) {
  // A login never carries over to the next connection.
  loggedIn_ = false;
  calledBack_ = calledBack;
}

std::uint32_t PanelCore::nextRandom() {
  // xorshift32: the same sequence on every platform for a given seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return rng_;
}

// Rates of 0 and below or 1 and above use no random number, so a fault that is switched off does
// not shift the sequence the others see.
bool PanelCore::roll(double rate) {
  if (rate <= 0.0)
    return false;
  if (rate >= 1.0)
    return true;
  // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
  return static_cast<double>(nextRandom() >> 8) / 16777216.0 < rate;
}

std::uint32_t PanelCore::draw(std::uint32_t bound) {
  if (bound == 0)
    return 0;
  // Scales the 32-bit value to 0..bound-1 without a division: a raw value of 0x80000000 with bound
  // 3 gives 1.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(nextRandom()) * bound) >> 32);
}

std::vector<std::uint8_t> PanelCore::strayPacket() {
  ++stats_.stray;
  // The extra choice stands for a ping reply. With no replies kept yet it is the one possible
  // pick.
  const auto pick = draw(static_cast<std::uint32_t>(recentReplies_.size()) + 1);
  if (pick == recentReplies_.size())
    return link::withChecksum(reply(link::command::Ping | link::kReplyBit));
  return recentReplies_[pick];
}

void PanelCore::emitLog(const std::string& line) const {
  if (log)
    log(line);
}

std::optional<PanelReply> PanelCore::handle(std::span<const std::uint8_t> request) {
  ++stats_.requests;
  emitLog("pedido  " + describePacket(request));
  // The command takes effect before any fault is considered. A client that repeats a request after
  // a dropped reply runs it twice, which matters for toggles such as arm() and output().
  auto body = answer(request);
  if (!body) {
    ++stats_.ignored;
    emitLog("        (sem resposta)");
    return std::nullopt;
  }
  link::appendChecksum(*body);

  FaultPlan& f = faults_;
  bool drop = f.silent;
  // Counted drops come before random ones and use no random number. While silent is set, the count
  // is not used up.
  if (!drop && f.dropNext > 0) {
    --f.dropNext;
    drop = true;
  }
  if (!drop)
    drop = roll(f.dropRate);
  if (drop) {
    ++stats_.dropped;
    emitLog("        (resposta descartada por falha programada)");
    return std::nullopt;
  }
  bool corrupt = false;
  // The count goes down only for replies that were not dropped.
  if (f.corruptNext > 0) {
    --f.corruptNext;
    corrupt = true;
  }
  if (!corrupt)
    corrupt = roll(f.corruptRate);
  if (recentReplies_.size() == kRecentReplies)
    recentReplies_.erase(recentReplies_.begin());
  // Kept before corruption, so strayPacket() later repeats a reply with a good checksum.
  recentReplies_.push_back(*body);
  if (corrupt) {
    // Inverting the last checksum byte always changes it, while the code and data stay readable.
    body->back() ^= 0xFF;
    ++stats_.corrupted;
  }
  ++stats_.replies;
  emitLog(std::string(corrupt ? "resp*   " : "resp    ") + describePacket(*body));
  PanelReply out{std::move(*body), f.delayMs, std::nullopt};
  if (roll(f.lateRate)) {
    // The extra delay runs from lateMs to twice that: 400 gives 400 to 800 ms, on top of delayMs.
    const std::uint32_t hold = f.lateMs + draw(f.lateMs + 1);
    out.delayMs += hold;
    ++stats_.late;
    emitLog("        (resposta atrasada " + std::to_string(hold) + " ms por falha programada)");
  }
  if (roll(f.duplicateRate)) {
    // One copy in three follows with no gap; the others come 1 to duplicateMs milliseconds later.
    out.copyAfterMs = draw(3) == 0 ? 0 : 1 + draw(f.duplicateMs);
    ++stats_.duplicated;
    emitLog("        (resposta repetida " + std::to_string(*out.copyAfterMs) +
            " ms depois por falha programada)");
  }
  return out;
}

std::optional<PanelCore::Bytes> PanelCore::answer(std::span<const std::uint8_t> req) {
  // The commands a panel answers; the data length each request must have is the link's.
  static constexpr Command kCommands[] = {
      {link::command::Ping, true, &PanelCore::ping},
      {link::command::Login, true, &PanelCore::login},
      {link::command::MemoryRead, false, &PanelCore::memoryRead},
      {link::command::MemoryWrite, false, &PanelCore::memoryWrite},
      {link::command::TroubleRequest, false, &PanelCore::troubleReply},
      {link::command::Logout, true, &PanelCore::logout},
      {link::command::ArmCommand, false, &PanelCore::arm},
      {link::command::StatusRequest, false, &PanelCore::status},
      {link::command::ClockCommand, false, &PanelCore::setClockBcd},
      {link::command::OutputCommand, false, &PanelCore::output},
      {link::command::EventCodeWrite, false, &PanelCore::memoryWrite},
      {link::command::BypassCommand, false, &PanelCore::bypass},
      {link::command::ClearTriggers, false, &PanelCore::clearTriggers},
  };
  // Whole packet, as many bytes as its length byte says, checksum good.
  if (req.size() < 4 || req[0] < 1 || req.size() != static_cast<std::size_t>(req[0]) + 3 ||
      !link::checksumGood(req))
    return std::nullopt;
  const std::uint8_t code = req[1];
  // The length byte includes the code, hence the minus one. A ping has length 1 and empty data.
  const auto data = req.subspan(2, req[0] - 1u);
  for (const Command& c : kCommands) {
    const link::CommandInfo* info = link::findCommand(code);
    if (c.code != code || !info)
      continue;
    // A write carries its count byte, the address and one byte more than the count.
    const bool lengthOk = info->dataLength == link::kVariableLength
                              ? data.size() >= 4 && data.size() == data[2] + 4u
                              : data.size() == static_cast<std::size_t>(info->dataLength);
    // A wrong length or a missing login is met with silence, not an error reply. The command
    // methods index their data without checks of their own because the length is settled here.
    if (!lengthOk || (!c.beforeLogin && !loggedIn_))
      return std::nullopt;
    // An empty result is how a command method refuses; it also ends in silence.
    Bytes r = (this->*c.run)(code, data);
    if (r.empty())
      return std::nullopt;
    return r;
  }
  return std::nullopt;
}

PanelCore::Bytes PanelCore::ping(std::uint8_t code, std::span<const std::uint8_t>) {
  return reply(code | link::kReplyBit);
}

PanelCore::Bytes PanelCore::logout(std::uint8_t code, std::span<const std::uint8_t>) {
  // Needs no open session, so a repeated logout is answered as well.
  loggedIn_ = false;
  return reply(code | link::kReplyBit);
}

PanelCore::Bytes PanelCore::troubleReply(std::uint8_t code, std::span<const std::uint8_t>) {
  // Length 16 is the code plus 15 bytes of trouble flags, eight to a byte. Trouble 10 is bit 2 of
  // the second flag byte.
  Bytes p{16, static_cast<std::uint8_t>(code | link::kReplyBit)};
  for (int i = 0; i < 15; ++i) {
    std::uint8_t b = 0;
    for (int j = 0; j < 8; ++j)
      if (troubles_[static_cast<std::size_t>(8 * i + j)])
        b |= static_cast<std::uint8_t>(1 << j);
    p.push_back(b);
  }
  return p;
}

PanelCore::Bytes PanelCore::login(std::uint8_t, std::span<const std::uint8_t> data) {
  const auto want = passwordBytes();
  const bool right = data[0] == want[0] && data[1] == want[1] && data[2] == want[2];
  char letter = right ? 'P' : 'S';
  // A forced answer replaces the normal one only when the password is right; a wrong password
  // still gets 'S'.
  if (right && forcedLogin_ != 0) {
    letter = forcedLogin_;
    // The session opened by the call-back must be let in, or the panel would hang up and call
    // again without end.
    if (letter == 'C' && calledBack_)
      letter = 'P';
  }
  // Any other letter also closes a session that was already open.
  loggedIn_ = letter == 'P';
  // The event follows the password, not the letter sent: a right password answered with 'C' is
  // still recorded as remote access.
  if (right)
    appendEvent(event_type::kRemoteAccess, true, 0, 0);
  else
    appendEvent(event_type::kWrongPassword, true, 0, 0);
  // The letter is the code byte itself, without the reply bit.
  return reply(static_cast<std::uint8_t>(letter));
}

PanelCore::Bytes PanelCore::memoryRead(std::uint8_t code, std::span<const std::uint8_t> data) {
  // The address has its high byte first: 0x01 0x00 is 256.
  const std::size_t address = static_cast<std::size_t>(data[0]) << 8 | data[1];
  const std::size_t n = data[2];
  // The length byte holds n + 1, so 254 is the largest read that fits. A block may end exactly at
  // the end of memory.
  if (address + n > kMemorySize || n > 254)
    return {};
  std::vector<std::uint8_t> p;
  p.reserve(n + 4);
  p.push_back(static_cast<std::uint8_t>(n + 1));
  p.push_back(static_cast<std::uint8_t>(code | link::kReplyBit));
  p.insert(p.end(), memory_.begin() + static_cast<std::ptrdiff_t>(address),
           memory_.begin() + static_cast<std::ptrdiff_t>(address + n));
  return p;
}

PanelCore::Bytes PanelCore::memoryWrite(std::uint8_t code, std::span<const std::uint8_t> data) {
  const std::size_t address = static_cast<std::size_t>(data[0]) << 8 | data[1];
  const std::size_t n = data[2];
  // A block that runs past the end is refused whole; no part of it is stored.
  if (address + n > kMemorySize)
    return {};
  // The request carries one byte past the block (the next byte of the sender's copy); the
  // panel stores only the n bytes the count names.
  std::copy_n(data.begin() + 3, n, memory_.begin() + static_cast<std::ptrdiff_t>(address));
  const auto replyCode = static_cast<std::uint8_t>(code | link::kReplyBit);
  // Firmware 0x16 and later echoes the address; earlier values answer with two zeros.
  if (firmware_ >= 0x16)
    return reply(replyCode, {data[0], data[1]});
  return reply(replyCode, {0, 0});
}

PanelCore::Bytes PanelCore::status(std::uint8_t code, std::span<const std::uint8_t>) {
  // Length 26 is the code plus 25 data bytes: 3 here, 12 for zones, 1 zero byte, 4 for voltages
  // and 5 for the clock. It must change with any field added below.
  Bytes p{26, static_cast<std::uint8_t>(code | link::kReplyBit), model_, firmware_, armed_};
  // Open and violated bytes alternate, one pair for eight zones. Zone index 10 is bit 2 in the
  // second pair.
  for (int k = 0; k < 6; ++k) {
    std::uint8_t openBits = 0;
    std::uint8_t violatedBits = 0;
    for (int j = 0; j < 8; ++j) {
      const auto z = static_cast<std::size_t>(8 * k + j);
      if (open_[z])
        openBits |= static_cast<std::uint8_t>(1 << j);
      if (violated_[z])
        violatedBits |= static_cast<std::uint8_t>(1 << j);
    }
    p.push_back(openBits);
    p.push_back(violatedBits);
  }
  p.push_back(0);  // d15
  // Taken through supplyRaw(), so a mains failure shows in the reading.
  const std::uint16_t supply = supplyRaw();
  p.push_back(static_cast<std::uint8_t>(supply >> 8));
  p.push_back(static_cast<std::uint8_t>(supply & 0xFF));
  p.push_back(static_cast<std::uint8_t>(batteryRaw_ >> 8));
  p.push_back(static_cast<std::uint8_t>(batteryRaw_ & 0xFF));
  const auto day = floor<days>(clock_);
  const year_month_day ymd{day};
  const hh_mm_ss hms{clock_ - day};
  p.push_back(static_cast<std::uint8_t>(hms.hours().count()));
  p.push_back(static_cast<std::uint8_t>(hms.minutes().count()));
  p.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day())));
  p.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month())));
  // The year is sent as an offset from 2000, held within one byte: 2025 is 25.
  p.push_back(static_cast<std::uint8_t>(std::clamp(static_cast<int>(ymd.year()) - 2000, 0, 255)));
  return p;
}

bool PanelCore::partitioned() const {
  return memory_[kPartitionedByte] & 1;
}

bool PanelCore::zoneEnabled(int zone) const {
  return bitSet(memory_, kZoneEnabledSet, zone);
}

bool PanelCore::zoneInPartition(int zone, int partition) const {
  // Without partitions every zone belongs to partition 0, and the zone maps in memory are not
  // consulted.
  if (!partitioned())
    return partition == 0;
  return bitSet(memory_, partition == 0 ? kPartitionASet : kPartitionBSet, zone);
}

// One command both arms and disarms, depending on the present state. The new state is written only
// after the open-zone check has passed and the events are recorded.
PanelCore::Bytes PanelCore::arm(std::uint8_t code, std::span<const std::uint8_t> data) {
  const std::uint8_t mode = data[0];
  std::uint8_t targets = 0;
  bool night = false;
  if (partitioned()) {
    // Bit 0 is the first partition and bit 1 the second: mode 0 addresses both, modes 1 and 2 one
    // each.
    static constexpr std::uint8_t kTargets[] = {0b11, 0b01, 0b10};
    if (mode > 2)
      return {};
    targets = kTargets[mode];
  } else {
    if (mode > 1)
      return {};
    targets = 0b01;
    // Without partitions, mode 1 is a partial arm. It differs from mode 0 only in the event
    // recorded.
    night = mode == 1;
  }
  // Disarms only if all the targets are armed. With armed_ at 01 and mode 0, 01 & 11 is not 11, so
  // the second partition is armed too.
  const bool disarm = (armed_ & targets) == targets;
  if (!disarm) {
    for (int z = 0; z < kZones; ++z) {
      const auto zi = static_cast<std::size_t>(z);
      // Closed, bypassed and disabled zones do not prevent arming.
      if (!open_[zi] || bypassed_[zi] || !zoneEnabled(z))
        continue;
      for (int p = 0; p < 2; ++p)
        if ((targets >> p & 1) && zoneInPartition(z, p))
          return reply(code | link::kReplyBit, {std::uint8_t(0x80 | armed_)});
    }
  }
  const std::uint8_t type = night ? event_type::kPartialArm : event_type::kRemoteArm;
  for (int p = 0; p < 2; ++p) {
    if (!(targets >> p & 1))
      continue;
    const bool was = armed_ >> p & 1;
    // A partition already in the wanted state gets no event. In the example of mode 0 with one
    // partition armed, only the second is recorded.
    if (was == !disarm)
      continue;
    // The event flag is set for a disarm and clear for an arm.
    appendEvent(type, disarm, 0, partitioned() ? p + 1 : 0);
  }
  if (disarm) {
    armed_ = static_cast<std::uint8_t>(armed_ & ~targets);
    // Disarming either partition silences the siren. Violated zones stay marked until
    // clearTriggers().
    siren_ = false;
  } else {
    armed_ = static_cast<std::uint8_t>(armed_ | targets);
  }
  return reply(code | link::kReplyBit, {armed_});
}

PanelCore::Bytes PanelCore::setClockBcd(std::uint8_t code, std::span<const std::uint8_t> bcd) {
  // The order is year, month, day, hours, minutes, seconds.
  std::array<int, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) {
    auto d = fromBcd(bcd[i]);
    if (!d)
      return {};
    v[i] = *d;
  }
  const year_month_day ymd{year{2000 + v[0]}, month{static_cast<unsigned>(v[1])},
                           day{static_cast<unsigned>(v[2])}};
  // Everything is checked before the clock is touched, so a bad date such as 30 February changes
  // nothing.
  if (!ymd.ok() || v[3] > 23 || v[4] > 59 || v[5] > 59)
    return {};
  clock_ = sys_days{ymd} + hours{v[3]} + minutes{v[4]} + seconds{v[5]};
  // The fraction left from the old time is discarded, so the new second starts now.
  clockMs_ = 0;
  // Recorded after the change, so the event carries the new time.
  appendEvent(event_type::kClockReset, true, 0, 0);
  return reply(code | link::kReplyBit);
}

std::uint8_t PanelCore::outputBits() const {
  std::uint8_t bits = 0;
  if (siren_)
    bits |= 1 << 2;
  // Model 0x08 reports pgm1_ in bit 5, where other models report pgm2_. On those others, siren and
  // pgm1_ together give 0x44.
  if (model_ == 0x08) {
    if (pgm1_)
      bits |= 1 << 5;
  } else {
    if (pgm1_)
      bits |= 1 << 6;
    if (pgm2_)
      bits |= 1 << 5;
  }
  return bits;
}

PanelCore::Bytes PanelCore::output(std::uint8_t code, std::span<const std::uint8_t> data) {
  const std::uint8_t what = data[0];
  switch (what) {
    // Changes nothing and returns the current outputs.
    case 0x10:
      break;
    case 0x40:
      siren_ = false;
      break;
    // A toggle, so the reply is how the client learns the resulting state.
    case 0x60:
      pgm1_ = !pgm1_;
      break;
    case 0x80:
      // Model 0x08 accepts the command but leaves its outputs as they are.
      if (model_ != 0x08)
        pgm2_ = !pgm2_;
      break;
    default:
      return {};
  }
  return reply(code | link::kReplyBit, {outputBits()});
}

PanelCore::Bytes PanelCore::bypass(std::uint8_t code, std::span<const std::uint8_t> flags) {
  for (int z = 0; z < kZones; ++z) {
    // The request holds the wanted state of all zones, not a list of changes. Only zones that
    // differ produce an event, numbered from 1.
    const bool want = bitSet(flags, 0, z);
    auto& cur = bypassed_[static_cast<std::size_t>(z)];
    if (cur == want)
      continue;
    cur = want;
    appendEvent(event_type::kBypass, want, z + 1, 0);
  }
  return reply(code | link::kReplyBit);
}

PanelCore::Bytes PanelCore::clearTriggers(std::uint8_t code, std::span<const std::uint8_t>) {
  // The open state is kept. A zone still open does not alarm again until it has closed and
  // reopened, since setZoneOpen() acts on changes.
  violated_.fill(false);
  siren_ = false;
  return reply(code | link::kReplyBit);
}

void PanelCore::setZoneOpen(int zone, bool open) {
  if (zone < 0 || zone >= kZones)
    return;
  const auto z = static_cast<std::size_t>(zone);
  if (open_[z] == open)
    return;
  // Stored before the bypass and enable checks, because status() reports the open state of such
  // zones too.
  open_[z] = open;
  if (bypassed_[z] || !zoneEnabled(zone))
    return;
  for (int p = 0; p < 2; ++p) {
    if (!partitionArmed(p) || !zoneInPartition(zone, p))
      continue;
    const int partition = partitioned() ? p + 1 : 0;
    if (open) {
      violated_[z] = true;
      siren_ = true;
      appendEvent(event_type::kAlarm, true, zone + 1, partition, true);
    } else if (violated_[z]) {
      // Closing records the end of the alarm but leaves violated_ set, as the panel's memory of
      // it.
      appendEvent(event_type::kAlarm, false, zone + 1, partition);
    }
    // A zone in both partitions raises one alarm, under the first armed partition that contains
    // it.
    return;
  }
}

bool PanelCore::zoneOpen(int zone) const {
  return zone >= 0 && zone < kZones && open_[static_cast<std::size_t>(zone)];
}
bool PanelCore::zoneViolated(int zone) const {
  return zone >= 0 && zone < kZones && violated_[static_cast<std::size_t>(zone)];
}
bool PanelCore::zoneBypassed(int zone) const {
  return zone >= 0 && zone < kZones && bypassed_[static_cast<std::size_t>(zone)];
}

void PanelCore::setTrouble(int index, bool on) {
  if (index < 0 || index >= kTroubles)
    return;
  auto& t = troubles_[static_cast<std::size_t>(index)];
  if (t == on)
    return;
  t = on;
  // Other troubles are visible in troubleReply() but leave no event.
  if (index == static_cast<int>(Trouble::MainsFailure))
    appendEvent(event_type::kMains, on, 0, 0);
  else if (index == static_cast<int>(Trouble::LowBattery))
    appendEvent(event_type::kLowBattery, on, 0, 0);
}

bool PanelCore::trouble(int index) const {
  return index >= 0 && index < kTroubles && troubles_[static_cast<std::size_t>(index)];
}

void PanelCore::setVoltages(std::uint16_t supplyRaw, std::uint16_t batteryRaw) {
  supplyRaw_ = supplyRaw;
  batteryRaw_ = batteryRaw;
}

std::uint16_t PanelCore::supplyRaw() const {
  // supplyRaw_ itself is kept, so the reading returns when the trouble clears.
  return trouble(static_cast<int>(Trouble::MainsFailure)) ? kMainsFailedSupplyRaw : supplyRaw_;
}

void PanelCore::addZoneScript(int zone, std::uint32_t onMs, std::uint32_t offMs) {
  if (zone < 0 || zone >= kZones)
    return;
  // A script starts in the off phase, so the first change comes after offMs. Phases last at least
  // 1 ms, or advance() would never get past a zero-length script.
  scripts_.push_back(
      {true, zone, std::max(onMs, 1u), std::max(offMs, 1u), nowMs_ + std::max(offMs, 1u), false});
}

void PanelCore::addTroubleScript(int index, std::uint32_t onMs, std::uint32_t offMs) {
  if (index < 0 || index >= kTroubles)
    return;
  scripts_.push_back(
      {false, index, std::max(onMs, 1u), std::max(offMs, 1u), nowMs_ + std::max(offMs, 1u), false});
}

void PanelCore::advance(std::uint64_t ms) {
  const std::uint64_t target = nowMs_ + ms;
  for (;;) {
    // Picks the earliest change up to the target; of two at the same time, the script added first
    // goes first.
    Script* next = nullptr;
    for (auto& s : scripts_)
      if (s.nextMs <= target && (!next || s.nextMs < next->nextMs))
        next = &s;
    const std::uint64_t stepTo = next ? next->nextMs : target;
    // The clock is moved before the change is applied, so its event gets the right time. Whole
    // seconds go to clock_ and the rest stays: 1500 ms from zero adds 1 s and leaves 500.
    clockMs_ += stepTo - nowMs_;
    nowMs_ = stepTo;
    clock_ += seconds{clockMs_ / 1000};
    clockMs_ %= 1000;
    if (!next)
      break;
    next->on = !next->on;
    // Counted from the planned time, so phases do not drift. With 200 ms on and 800 ms off,
    // changes fall at 800, 1000 and 1800.
    next->nextMs += next->on ? next->onMs : next->offMs;
    if (next->zone)
      setZoneOpen(next->index, next->on);
    else
      setTrouble(next->index, next->on);
  }
}

void PanelCore::appendEvent(std::uint8_t type, bool isEvent, int number, int partition,
                            bool marked) {
  // The slot number lives in panel memory beside the ring, so a loaded image continues where its
  // log stopped.
  const std::uint8_t slot = memory_[kNextSlotAddress];
  auto rec = memory_.begin() + static_cast<std::ptrdiff_t>(kEventRingStart + 8u * slot);
  // The hundreds must fit in four bits, and 1599 is the largest number that does.
  number = std::clamp(number, 0, 1599);
  const auto day = floor<days>(clock_);
  const year_month_day ymd{day};
  const hh_mm_ss hms{clock_ - day};
  const auto y =
      static_cast<std::uint32_t>(std::clamp(static_cast<int>(ymd.year()) - 2000, 0, 127));
  const auto mo = static_cast<std::uint32_t>(static_cast<unsigned>(ymd.month()));
  // Seconds take bits 0 to 5, minutes 6 to 11, hours 12 to 16 and the day 17 to 21.
  std::uint32_t t = static_cast<std::uint32_t>(hms.seconds().count()) |
                    static_cast<std::uint32_t>(hms.minutes().count()) << 6 |
                    static_cast<std::uint32_t>(hms.hours().count()) << 12 |
                    static_cast<std::uint32_t>(static_cast<unsigned>(ymd.day())) << 17;
  const bool layoutB = firmware_ >= 0x12;
  // Firmware below 0x12 packs the month into bits 22 to 25 and the year into the top six, hence
  // the limit of 63. Later firmware puts them in bytes 3 and 7.
  if (!layoutB)
    t |= mo << 22 | std::min(y, 63u) << 26;

  // A marked alarm in partition 1 gives 0x91.
  rec[0] = static_cast<std::uint8_t>(0x80 | (marked ? 0x10 : 0) | (partition & 0x0F));
  rec[1] = static_cast<std::uint8_t>((isEvent ? 0x80 : 0) | (type & 0x7F));
  // Number 105 is stored as 5 here and 1 in the low half of the next byte.
  rec[2] = static_cast<std::uint8_t>(number % 100);
  rec[3] = static_cast<std::uint8_t>((layoutB ? mo << 4 : 0) | static_cast<unsigned>(number / 100));
  rec[4] = static_cast<std::uint8_t>(t);
  rec[5] = static_cast<std::uint8_t>(t >> 8);
  if (layoutB) {
    rec[6] = static_cast<std::uint8_t>((t >> 16) & 0x3F);
    rec[7] = static_cast<std::uint8_t>(y);
  } else {
    rec[6] = static_cast<std::uint8_t>(t >> 16);
    rec[7] = static_cast<std::uint8_t>(t >> 24);
  }
  // One byte, so slot 255 is followed by 0 and the oldest record is overwritten.
  memory_[kNextSlotAddress] = static_cast<std::uint8_t>(slot + 1);
}

}  // namespace zelvox::sim
