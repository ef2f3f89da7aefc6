// Stand-in for libFuzzer's main when the compiler has no libFuzzer: feeds the target
// random inputs from a fixed seed (so a failure reproduces), short and long, printable
// and binary. Usage: fuzz_target [iterations] [seed] (several processes with their own
// seeds share a long run); ZELVOX_FUZZ_SHOW and ZELVOX_FUZZ_ONLY find and replay a finding;
// ZELVOX_FUZZ_KEEP_GOING runs each input in a child process and names every input that failed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20261222;
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  std::vector<std::uint8_t> input;
  // ZELVOX_FUZZ_SHOW set: the number of each input on standard error before it runs.
  const bool show = std::getenv("ZELVOX_FUZZ_SHOW") != nullptr;
  const bool keepGoing = std::getenv("ZELVOX_FUZZ_KEEP_GOING") != nullptr;
  long failed = 0;
  // ZELVOX_FUZZ_ONLY=N (or N-M) runs input N (or N to M) alone, counted from 0.
  const char* onlyText = std::getenv("ZELVOX_FUZZ_ONLY");
  char* rest = nullptr;
  const long first = onlyText != nullptr ? std::strtol(onlyText, &rest, 10) : 0;
  const long last = onlyText == nullptr ? iterations
                    : *rest == '-'      ? std::strtol(rest + 1, nullptr, 10)
                                        : first;
  for (long i = 0; i < iterations; ++i) {
    const std::size_t size = (i % 10 == 0) ? rng() % 9000 : rng() % 300;
    input.resize(size);
    // Mostly small values: frame bytes (0x02, 0x03, 0x10, 0xE7) and lengths turn up often.
    const bool narrow = (i % 3) == 0;
    for (auto& b : input) {
      b = static_cast<std::uint8_t>(narrow ? "\x02\x03\x10\xE7\xE0\xE3\xE4\x05\x00\xFF"[rng() % 10]
                                           : rng());
    }
    if (i < first || i > last) {
      continue;
    }
    if (show) {
      std::fprintf(stderr, "input %ld\n", i);
    }
    if (!keepGoing) {
      LLVMFuzzerTestOneInput(input.data(), input.size());
      continue;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      LLVMFuzzerTestOneInput(input.data(), input.size());
      std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      std::printf("input %ld failed\n", i);
      std::fflush(stdout);
      ++failed;
    }
  }
  std::printf("%ld inputs run, %ld failed\n", iterations, failed);
  return failed == 0 ? 0 : 1;
}
