#pragma once

// The simulated alarm panel, independent of any transport.
//
// PanelCore holds what a panel holds: 8192 bytes of memory, a model code, a firmware byte,
// live state (48 zones, partitions A and B, siren and PGM outputs, 120 trouble bits, supply
// and battery readings, a running clock) and the event ring at 6144..8191 whose next-slot
// index is the byte at 1021. It answers request packets:
//
//   PanelCore panel;                          // zeroed memory, model 0x10, firmware 0x16
//   panel.loadMemory(image::makeDefaultImage().bytes);  // the factory image, if wanted
//   panel.beginSession();                     // a call or connection has reached the panel
//   auto reply = panel.handle(requestPacket); // packet from its length byte to its checksum
//   if (reply) send(reply->packet) after reply->delayMs;
//   panel.advance(100);                       // let 100 ms of panel time pass
//
// A request with a bad checksum, a wrong length, an unknown command or an address range past
// 8191 gets no reply, as does anything but ping, login and logout before a login was
// accepted. The login is checked against the code in slot 63 of memory (bytes 189-191), or
// against Config::password while that slot is empty.
// Replies carry their checksum. Faults are scripted through faults() (see fault_plan.h);
// the login answer can be forced with setForcedLoginAnswer('C') and the like.
// Nothing here blocks, allocates per byte or reads a clock of its own: time is what
// advance() says, so tests run hours of panel time in milliseconds.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fault_plan.h"

namespace zelvox::sim {

struct PanelReply {
  std::vector<std::uint8_t> packet;  // length byte .. checksum
  std::uint32_t delayMs = 0;         // hold the reply back this long (delay and late faults)
  // Duplicate fault: a second copy of the packet goes out this long after the reply.
  std::optional<std::uint32_t> copyAfterMs;
};

struct PanelStats {
  std::uint64_t requests = 0;  // packets handed to handle()
  std::uint64_t replies = 0;   // replies returned
  std::uint64_t ignored = 0;   // malformed, unknown or not allowed: no reply by design
  std::uint64_t dropped = 0;   // replies withheld by a fault
  std::uint64_t corrupted = 0;
  std::uint64_t duplicated = 0;  // replies sent twice by the duplicate fault
  std::uint64_t late = 0;        // replies held back by the late fault
  std::uint64_t stray = 0;       // unsolicited frames handed out by strayPacket()
};

// Named values of the event types the panel writes (restoral when isEvent is false).
namespace event_type {
inline constexpr std::uint8_t kUserArm = 1;
inline constexpr std::uint8_t kPartialArm = 2;
inline constexpr std::uint8_t kAlarm = 3;
inline constexpr std::uint8_t kBypass = 12;
inline constexpr std::uint8_t kMains = 14;
inline constexpr std::uint8_t kLowBattery = 15;
inline constexpr std::uint8_t kRemoteArm = 21;
inline constexpr std::uint8_t kWrongPassword = 32;
inline constexpr std::uint8_t kRemoteAccess = 33;
inline constexpr std::uint8_t kClockReset = 40;
}  // namespace event_type

class PanelCore {
 public:
  static constexpr std::size_t kMemorySize = 8192;
  static constexpr int kZones = 48;
  static constexpr int kTroubles = 120;
  static constexpr std::size_t kEventRingStart = 6144;
  static constexpr std::size_t kEventSlots = 256;
  static constexpr std::size_t kNextSlotAddress = 1021;
  static constexpr char kFactoryPassword[] = "502413";

  struct Config {
    std::uint8_t model = 0x10;                // 0x08, 0x10, 0x18 or 0x1E
    std::uint8_t firmware = 0x16;             // high nibble major, low nibble minor
    std::string password = kFactoryPassword;  // used while memory slot 63 holds no code
    std::uint32_t seed = 1;                   // for the random faults
    std::chrono::sys_seconds clock{std::chrono::sys_days{std::chrono::year{2012} / 3 / 5} +
                                   std::chrono::hours{14}};
  };

  enum class Trouble : int { MainsFailure = 0, LowBattery = 1 };

  PanelCore();
  explicit PanelCore(Config config);

  // --- memory -----------------------------------------------------------------------
  std::span<std::uint8_t, kMemorySize> memory() { return memory_; }
  std::span<const std::uint8_t, kMemorySize> memory() const { return memory_; }
  // Copies up to 8192 bytes to address 0 on; memory past the given bytes is kept.
  void loadMemory(std::span<const std::uint8_t> bytes);
  // Stores a six-digit code in slot 63 (the remote programming password) of memory;
  // false, and nothing stored, unless the text is six decimal digits.
  bool setPassword(const std::string& sixDigits);

  // --- identity ---------------------------------------------------------------------
  std::uint8_t model() const { return model_; }
  std::uint8_t firmware() const { return firmware_; }
  void setModel(std::uint8_t model) { model_ = model; }
  void setFirmware(std::uint8_t firmware) { firmware_ = firmware; }

  // --- link -------------------------------------------------------------------------
  // A new call or connection: forgets the login. calledBack marks the panel's own
  // call-back call, on which a forced "C" answer becomes "P".
  void beginSession(bool calledBack = false);
  bool loggedIn() const { return loggedIn_; }
  std::optional<PanelReply> handle(std::span<const std::uint8_t> request);
  // 0 answers by the password ("P" or "S"); 'P', 'S', 'C' or 'V' forces that answer to
  // every login with the right password ('S' to every login).
  void setForcedLoginAnswer(char letter) { forcedLogin_ = letter; }
  char forcedLoginAnswer() const { return forcedLogin_; }
  FaultPlan& faults() { return faults_; }
  const PanelStats& stats() const { return stats_; }
  // A number 0..bound-1 from the generator of the random faults (0 when bound is 0).
  std::uint32_t draw(std::uint32_t bound);
  // What the stray fault sends unasked: a ping answer or a copy of one of the last replies,
  // a valid packet either way.
  std::vector<std::uint8_t> strayPacket();

  // --- live state -------------------------------------------------------------------
  void setZoneOpen(int zone, bool open);  // zone 0..47; an armed zone that opens fires
  bool zoneOpen(int zone) const;
  bool zoneViolated(int zone) const;
  bool zoneBypassed(int zone) const;
  void setTrouble(int index, bool on);  // 0..119; mains and low battery also log events
  bool trouble(int index) const;
  void setMainsFailure(bool failed) { setTrouble(static_cast<int>(Trouble::MainsFailure), failed); }
  bool partitionArmed(int partition) const { return (armed_ >> partition) & 1; }  // 0 = A, 1 = B
  bool siren() const { return siren_; }
  bool pgm(int output) const { return output == 1 ? pgm1_ : pgm2_; }  // 1 or 2
  void setVoltages(std::uint16_t supplyRaw, std::uint16_t batteryRaw);
  std::uint16_t supplyRaw() const;
  std::uint16_t batteryRaw() const { return batteryRaw_; }
  std::chrono::sys_seconds clock() const { return clock_; }
  void setClock(std::chrono::sys_seconds t) { clock_ = t; }

  // --- time and scripts -------------------------------------------------------------
  // Runs the clock and the scripts on by ms milliseconds.
  void advance(std::uint64_t ms);
  std::uint64_t nowMs() const { return nowMs_; }
  // A zone (or trouble) that is on for onMs, then off for offMs, over and over.
  void addZoneScript(int zone, std::uint32_t onMs, std::uint32_t offMs);
  void addTroubleScript(int index, std::uint32_t onMs, std::uint32_t offMs);

  // --- event ring -------------------------------------------------------------------
  // Writes one record at the next slot (byte 1021), dated by the panel clock, in the
  // date layout of the firmware, and moves the next-slot index on (wrapping after 256).
  void appendEvent(std::uint8_t type, bool isEvent, int number, int partition, bool marked = false);

  // Called with one readable line for every request and reply (optional).
  std::function<void(const std::string&)> log;

 private:
  struct Script {
    bool zone;
    int index;
    std::uint32_t onMs;
    std::uint32_t offMs;
    std::uint64_t nextMs;
    bool on;
  };

  using Bytes = std::vector<std::uint8_t>;
  // One handler per command: the command code and the request's data bytes in, the reply
  // without its checksum out (empty: no reply).
  using Handler = Bytes (PanelCore::*)(std::uint8_t code, std::span<const std::uint8_t> data);
  struct Command {
    std::uint8_t code;
    bool beforeLogin;  // answered without a login
    Handler run;
  };

  std::optional<Bytes> answer(std::span<const std::uint8_t> req);
  Bytes ping(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes login(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes logout(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes memoryRead(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes memoryWrite(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes troubleReply(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes arm(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes status(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes setClockBcd(std::uint8_t code, std::span<const std::uint8_t> bcd);
  Bytes output(std::uint8_t code, std::span<const std::uint8_t> data);
  Bytes bypass(std::uint8_t code, std::span<const std::uint8_t> flags);
  Bytes clearTriggers(std::uint8_t code, std::span<const std::uint8_t> data);
  std::uint8_t outputBits() const;
  bool zoneInPartition(int zone, int partition) const;
  bool zoneEnabled(int zone) const;
  bool partitioned() const;
  std::array<std::uint8_t, 3> passwordBytes() const;
  bool roll(double rate);
  std::uint32_t nextRandom();
  void emitLog(const std::string& line) const;

  std::array<std::uint8_t, kMemorySize> memory_{};
  std::uint8_t model_;
  std::uint8_t firmware_;
  std::string fallbackPassword_;
  std::uint32_t rng_;
  std::chrono::sys_seconds clock_;
  std::uint64_t nowMs_ = 0;
  std::uint64_t clockMs_ = 0;
  bool loggedIn_ = false;
  bool calledBack_ = false;
  char forcedLogin_ = 0;
  FaultPlan faults_;
  PanelStats stats_;

  std::array<bool, kZones> open_{};
  std::array<bool, kZones> violated_{};
  std::array<bool, kZones> bypassed_{};
  std::array<bool, kTroubles> troubles_{};
  std::uint8_t armed_ = 0;  // bit 0 partition A, bit 1 partition B
  bool siren_ = false;
  bool pgm1_ = false;
  bool pgm2_ = false;
  std::uint16_t supplyRaw_ = 840;
  std::uint16_t batteryRaw_ = 820;
  std::vector<Script> scripts_;
  static constexpr std::size_t kRecentReplies = 4;
  std::vector<Bytes> recentReplies_;  // the last replies sent, good checksum, oldest first
};

}  // namespace zelvox::sim
