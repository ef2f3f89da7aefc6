#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zelvox::link {

// When the bytes written to a serial line are through on it, at the line's rate (ten bits a
// byte, 8N1). A USB modem or a pseudo-terminal takes a write at once, but the line carries it
// no faster than its rate: an answer cannot begin before the request is through, so the time
// the line needs is known from the writes alone. Times in microseconds of one steady clock.
class SerialLineTime {
 public:
  explicit SerialLineTime(int baudRate = 300) : baudRate_(baudRate > 0 ? baudRate : 300) {}

  // Bytes handed to the port at nowUs go out after those still on their way.
  void wrote(std::int64_t nowUs, std::size_t bytes) {
    const std::int64_t start = std::max(freeAtUs_, nowUs);
    freeAtUs_ = start + static_cast<std::int64_t>(bytes) * 10 * 1'000'000 / baudRate_;
  }
  // Milliseconds from nowUs until the last byte written is through (0 once it is), rounded up.
  std::int64_t msUntilFree(std::int64_t nowUs) const {
    return freeAtUs_ > nowUs ? (freeAtUs_ - nowUs + 999) / 1000 : 0;
  }
  void reset() { freeAtUs_ = 0; }

 private:
  int baudRate_;
  std::int64_t freeAtUs_ = 0;
};

}  // namespace zelvox::link
