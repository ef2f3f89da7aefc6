// Configuration download of a KVR 518 NE against zelvox-panel-sim, over
// loopback TCP and over a pseudo-terminal paced at 300 baud. For each it prints
// the measured time, the floor (the fixed pauses of a transfer plus, on the
// line, every byte of every request and reply at 30 bytes per second) and
// their ratio. A reply must be taken the moment it arrives: on the line the
// ratio stays near 1, on loopback the time above the floor stays within a
// couple of milliseconds a block.
//
//   zelvox-link-bench [--runs N] [--line-runs N] [--skip-line]
//
// Each figure is the median and the best of its runs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/qt_program.h"
#include "e2e/sim_process.h"
#include "image/config_image.h"
#include "link/checksum.h"
#include "link/engine/block_plan.h"
#include "link/panel_commands.h"
#include "link/serial_framing.h"

namespace {

using namespace zelvox;

// Counted once in each floor, although one download covers two ranges.
constexpr int kTransferPauseMs = 500;  // BeginTransfer's pause
// 300 baud at ten bits for each byte: a start bit, eight data bits and a stop bit.
constexpr double kLineBytesPerSecond = 30.0;

struct Ranges {
  std::uint16_t address;
  std::int32_t length;
};
// The ranges of one download, here 1024 to 1493 and 0 to 698. Both floors and block counts rest on
// this table, so it must match what ConfigDownloadExecute reads, or the ratios mean nothing.
constexpr Ranges kNetworkModelRanges[] = {{1024, 470}, {0, 699}};

using Program = test::QtProgram;

// Bytes on the modem line for one download: every framed request and reply.
std::size_t lineBytes(test::SimProcess& sim, int& blocks) {
  std::size_t total = 0;
  blocks = 0;
  for (const auto& r : kNetworkModelRanges) {
    const auto plan = link::PlanBlocks(r.length, false);
    // The simulator's own memory fills the rebuilt replies, so each is framed with the content it
    // carries on the line.
    const auto memory = sim.peek(r.address, static_cast<std::size_t>(r.length));
    for (std::int32_t i = 0; i < plan.BlockCount; ++i) {
      const auto offset = static_cast<std::size_t>(i * plan.BlockSize);
      const auto n = static_cast<std::uint8_t>(plan.lengthOf(i));
      auto request = *link::memoryReadRequest(static_cast<std::uint16_t>(r.address + offset), n);
      link::appendChecksum(request);
      // The first byte counts the 0x92 and the data after it: n = 16 gives 17. The sum is cut to
      // eight bits, so n must stay below 255.
      link::Bytes reply{static_cast<std::uint8_t>(n + 1), 0x92};
      // If peek returns fewer bytes than asked, the reply comes out shorter and nothing is read
      // past the end.
      for (std::size_t k = 0; k < n && offset + k < memory.size(); ++k) {
        reply.push_back(memory[offset + k]);
      }
      link::appendChecksum(reply);
      // Both messages already hold their checksums here, so the framed sizes include them.
      total += link::frameSerial(request).size() + link::frameSerial(reply).size();
      ++blocks;
    }
  }
  return total;
}

// Passes true to PlanBlocks where lineBytes passes false, so the two routes may split the same
// ranges into different block counts.
int tcpBlocks() {
  int blocks = 0;
  for (const auto& r : kNetworkModelRanges) {
    blocks += link::PlanBlocks(r.length, true).BlockCount;
  }
  return blocks;
}

void usage(FILE* out) {
  std::fprintf(out,
               "uso: zelvox-link-bench [--runs N] [--line-runs N] [--skip-line]\n"
               "  Baixa a configuração de um KVR 518 NE do zelvox-panel-sim por TCP local e por\n"
               "  um pseudoterminal a 300 baud e compara o tempo medido com o piso (pausas fixas\n"
               "  e, na linha, o tempo de cada byte).\n"
               "  --runs N       downloads por TCP (padrão 5): mediana e melhor\n"
               "  --line-runs N  downloads a 300 baud, cerca de um minuto cada (padrão 1)\n"
               "  --skip-line    só o TCP\n");
}

struct Figures {
  double median = 0;
  double best = 0;
};

// Needs at least one value, since v.front() and the median index an element; callers test for
// empty first. For 530, 505, 520 and 510 the median is (510 + 520) / 2 = 515 and the best is 505.
Figures figuresOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return {n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0, v.front()};
}

// Times the whole blocking call in fractions of a millisecond. A failed download gives -1, which
// no real time can be, so callers test for a negative value.
double timeDownload(Program& p) {
  QElapsedTimer t;
  t.start();
  const bool ok = p.transfers->ConfigDownloadExecute();
  const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  return ok ? ms : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 5;
  int lineRuns = 1;
  bool line = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      // Zero, a negative number or text that is not a number becomes one run. An option without
      // its value fails the i + 1 test and ends in the usage text with exit code 2.
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--line-runs") == 0 && i + 1 < argc) {
      lineRuns = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--skip-line") == 0) {
      line = false;
    } else {
      usage(stderr);
      return 2;
    }
  }
  const QString kvr = QString::fromStdString(test::writePatternKvr(3));
  int failures = 0;

  {
    // Declared before p, so p is destroyed first and its simulator outlives it. The enclosing
    // block ends both before the line measurement starts.
    test::SimProcess sim({"--quiet", "--model", "1E", "--password", "502413", kvr});
    if (!sim.ready()) {
      std::fprintf(stderr, "simulador: %s\n", sim.startError.c_str());
      return 2;
    }
    Program p(sim, false);
    if (!p.connectAndSettle(link::ConnectRoute::Address)) {
      std::fprintf(stderr, "sem sessão TCP\n");
      return 2;
    }
    const int blocks = tcpBlocks();
    // Only the pause counts here, so the time of the bytes on loopback falls into the excess. With
    // 40 blocks and a 512 ms median, that is (512 - 500) / 40 = 0.3 ms per block.
    const double floor = kTransferPauseMs;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const double ms = timeDownload(p);
      if (ms < 0) {
        // A failed run leaves no time behind, so it cannot distort the median; it shows only in
        // the exit code and the final count.
        ++failures;
        continue;
      }
      times.push_back(ms);
    }
    if (!times.empty()) {
      const Figures f = figuresOf(times);
      std::printf(
          "loopback TCP: %d blocks, %zu runs: measured %.1f ms median (best %.1f), floor %.1f "
          "ms, ratio %.4f (best %.4f), %.2f ms per block above the floor (best %.2f; target <= "
          "0.5)\n",
          blocks, times.size(), f.median, f.best, floor, f.median / floor, f.best / floor,
          (f.median - floor) / blocks, (f.best - floor) / blocks);
    }
  }

  if (line) {
    test::SimProcess sim({"--quiet", "--modem", "--baud", "300", "--dial-delay", "200", "--model",
                          "1E", "--password", "502413", "--no-tcp", kvr});
    if (!sim.ready()) {
      std::fprintf(stderr, "simulador: %s\n", sim.startError.c_str());
      return 2;
    }
    Program p(sim, true);
    // The modem is tested first, so no call is dialled when it is not ready.
    if (!p.engine->session().ModemReady || !p.connectAndSettle(link::ConnectRoute::Phone)) {
      std::fprintf(stderr, "sem sessão pelo modem\n");
      return 2;
    }
    int blocks = 0;
    // Done before the timed runs, so peeking at memory adds nothing to them; it also sets blocks
    // for the printout.
    const std::size_t bytes = lineBytes(sim, blocks);
    // For example, 1500 bytes give 500 + 1000 * 1500 / 30 = 50500 ms.
    const double floor =
        kTransferPauseMs + 1000.0 * static_cast<double>(bytes) / kLineBytesPerSecond;
    std::vector<double> times;
    for (int i = 0; i < lineRuns; ++i) {
      const double ms = timeDownload(p);
      if (ms < 0) {
        ++failures;
        continue;
      }
      times.push_back(ms);
    }
    if (!times.empty()) {
      const Figures f = figuresOf(times);
      std::printf(
          "pty at 300 baud: %d blocks, %zu bytes on the line, %zu runs: measured %.1f ms median "
          "(best %.1f), floor %.1f ms, ratio %.4f (best %.4f; target <= 1.01)\n",
          blocks, bytes, times.size(), f.median, f.best, floor, f.median / floor, f.best / floor);
    }
  }
  // One failed download is enough for exit code 1, even when figures were printed from the others;
  // setup errors have already returned 2.
  if (failures > 0) {
    std::fprintf(stderr, "%d downloads failed\n", failures);
    return 1;
  }
  return 0;
}
