#pragma once

#include <cstdint>

namespace zelvox::sim {

// What a simulated peer does wrong, on purpose. One plan is shared by a panel and the
// byte streams that carry its replies; every field can be changed at any time (command
// line, control port, or directly by a test).
//
// Reply faults (applied by PanelCore to each reply it would send):
//   dropRate     fraction 0..1 of replies silently not sent
//   corruptRate  fraction 0..1 of replies sent with a wrong checksum
//   delayMs      every reply is held back this long before it is sent
//   dropNext     the next N replies are not sent (counts down; deterministic)
//   corruptNext  the next N replies carry a wrong checksum (counts down)
//   silent       no reply at all while set
//   duplicateRate  fraction 0..1 of replies sent a second time: a third of the copies right
//                behind the reply (a write of their own), the others after a random 1..duplicateMs
//                (so some come before the requester's time-out and some after it)
//   lateRate     fraction 0..1 of replies held back a random lateMs..2*lateMs past delayMs, past
//                the requester's time-out: they arrive while its next request is outstanding,
//                or after that one was answered
// Stream faults (applied by the TCP and modem streams that carry the replies):
//   split        each reply frame goes out in two writes, splitMs apart
//   merge        each reply frame goes out in one write together with a second copy
//   floodCount   after the next reply, this many unsolicited frames follow, one write each
//   closeNext    the next request closes the connection (modem: hangs up) instead of a reply
//   closeAfter   counts requests down; the one that reaches 0 closes as closeNext does
//   noCarrierNext  (modem) the next request is answered by "NO CARRIER" and the call ends
//   noCarrierAfter (modem) counts requests down like closeAfter, then "NO CARRIER"
//   strayMs      unsolicited valid frames at random moments, one every strayMs on average
//                (0: none), not tied to any reply: a ping answer or a copy of one of the
//                panel's recent replies (on the modem only while a call is up)
// The random choices all come from the panel's one generator, seeded by Config::seed: the same
// seed and the same traffic give the same faults.
struct FaultPlan {
  double dropRate = 0.0;
  double corruptRate = 0.0;
  std::uint32_t delayMs = 0;
  std::uint32_t dropNext = 0;
  std::uint32_t corruptNext = 0;
  bool silent = false;
  double duplicateRate = 0.0;
  std::uint32_t duplicateMs = 8000;
  double lateRate = 0.0;
  std::uint32_t lateMs = 5000;

  bool split = false;
  std::uint32_t splitMs = 40;
  bool merge = false;
  std::uint32_t floodCount = 0;
  std::uint32_t floodIntervalMs = 20;
  bool closeNext = false;
  bool noCarrierNext = false;
  std::uint32_t closeAfter = 0;
  std::uint32_t noCarrierAfter = 0;
  std::uint32_t strayMs = 0;

  // Counts one request against closeAfter and noCarrierAfter, arming closeNext and
  // noCarrierNext when they run out.
  void countRequest() {
    if (closeAfter > 0 && --closeAfter == 0)
      closeNext = true;
    if (noCarrierAfter > 0 && --noCarrierAfter == 0)
      noCarrierNext = true;
  }

  void clear() { *this = FaultPlan{}; }
};

}  // namespace zelvox::sim
