#pragma once

// What the idle probes (the program's window and the bare window it is measured against)
// share: the command line, the two modes and what they print on standard output.
//
//   probe --startup   exits at the first idle moment after the main window's first paint;
//                     prints "idle-at-ns N" (CLOCK_MONOTONIC) and "peak-rss-kb N"
//   probe --serve     once in the state asked for, prints "ready"; then answers every line
//                     read on standard input with "ticks N" (the 100 ms ticks so far) and
//                     exits when standard input closes
//
// Under callgrind the benchmark zeroes and dumps the counters of every thread from outside
// (callgrind_control) between two "ticks" answers.

#include <QWidget>

#include <cstdint>
#include <functional>

namespace zelvox::bench {

struct ProbeArgs {
  bool startup = false;
  bool serve = false;
  bool valid() const { return startup != serve; }
};

ProbeArgs parseProbeArgs(int argc, char** argv, int first);

// Ends the process at the first moment the event loop is about to wait after `window` was
// first painted, printing the moment and the peak resident memory.
void quitAtFirstIdleAfterPaint(QWidget& window);

// Prints "ready" and answers the tick count on every line of standard input; exits when it
// closes.
void serveTicks(std::function<std::int64_t()> ticks);

}  // namespace zelvox::bench
