#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zelvox::sim {

// Releases bytes no faster than a serial line would carry them: at 300 baud with ten bits a
// byte, one byte every 1/30 s. A rate of 0 releases everything at once. Time is given by the
// caller, so a test can check the rate without waiting.
class Pacer {
 public:
  explicit Pacer(std::uint32_t bytesPerSecond = 0) : bytesPerSecond_(bytesPerSecond) {}

  void setRate(std::uint32_t bytesPerSecond) { bytesPerSecond_ = bytesPerSecond; }
  std::uint32_t rate() const { return bytesPerSecond_; }
  // Queues bytes handed over at nowMs; they leave one interval apart, after what is queued.
  void push(std::uint64_t nowMs, const std::vector<std::uint8_t>& bytes);
  // Every byte whose time has come by nowMs.
  std::vector<std::uint8_t> take(std::uint64_t nowMs);
  // When the next byte is due, rounded up to a whole millisecond.
  std::optional<std::uint64_t> nextDueMs() const;
  bool empty() const { return queue_.empty(); }
  std::size_t size() const { return queue_.size(); }
  void clear() { queue_.clear(); }

 private:
  struct Item {
    std::uint64_t dueUs;
    std::uint8_t byte;
  };
  std::uint32_t bytesPerSecond_;
  std::uint64_t lastDueUs_ = 0;
  std::deque<Item> queue_;
};

}  // namespace zelvox::sim
