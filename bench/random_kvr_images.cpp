// Writes a fixed, seed-determined set of .KVR files for before/after comparisons
// of what zelvox-cli prints (scripts/compare-show-json.sh). Only the raw output
// of std::mt19937 is used, so the same seed gives the same files everywhere.
//
//   random-kvr-images <out-dir> <count> <seed> [<fixture.kvr>]
//
// Image k is, by k mod 3: every byte random; every byte one of the values at the
// edges of the fields' ranges; the fixture with 64 random bytes replaced (every
// byte random when no fixture is given). The model byte runs over 0-5, so the
// two values past the model table are covered too.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kImageSize = 8096;

constexpr std::array<std::uint8_t, 16> kEdgeBytes{0x00, 0x01, 0x02, 0x09, 0x0A, 0x0F, 0x13, 0x14,
                                                  0x17, 0x20, 0x3B, 0x3C, 0x63, 0xAA, 0xFE, 0xFF};

std::uint8_t byteOf(std::mt19937& rng) {
  return static_cast<std::uint8_t>(rng() >> 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <out-dir> <count> <seed> [<fixture.kvr>]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  std::mt19937 rng(static_cast<std::mt19937::result_type>(std::strtoul(argv[3], nullptr, 10)));
  std::vector<std::uint8_t> fixture;
  if (argc > 4) {
    std::ifstream in(argv[4], std::ios::binary);
    fixture.assign(std::istreambuf_iterator<char>(in), {});
    fixture.resize(kImageSize + 1);
  }

  for (long k = 0; k < count; ++k) {
    std::vector<std::uint8_t> file(kImageSize + 1);
    const long family = k % 3;
    if (family == 2 && !fixture.empty()) {
      file = fixture;
      for (int i = 0; i < 64; ++i)
        file[rng() % kImageSize] = byteOf(rng);
    } else {
      for (std::size_t i = 0; i < kImageSize; ++i)
        file[i] = family == 1 ? kEdgeBytes[rng() % kEdgeBytes.size()] : byteOf(rng);
    }
    file[kImageSize] = static_cast<std::uint8_t>(k % 6);

    char name[32];
    std::snprintf(name, sizeof name, "/img%04ld.kvr", k);
    std::ofstream out(dir + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
      return 3;
    }
  }
  return 0;
}
