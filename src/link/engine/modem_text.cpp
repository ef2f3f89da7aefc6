#include "link/engine/modem_text.h"

#include <array>

namespace zelvox::link {

namespace {
constexpr std::array<std::string_view, 9> kTokens = {"OK", "CONNECT", "RING", "NO CARRIER", "P",
                                                     "C",  "V",       "S",    "\x11"};
}  // namespace

void ModemText::clear() {
  tail_.clear();
  found_ = 0;
  connectRate_ = 0;
  inRate_ = false;
}

void ModemText::clearAnswers() {
  found_ = 0;
}

void ModemText::append(std::uint8_t c) {
  tail_.push_back(static_cast<char>(c));
  if (tail_.size() > 2 * kTail) {
    tail_.erase(0, tail_.size() - kTail);
  }
  const std::string_view t(tail_);
  if (t.ends_with("CONNECT ")) {
    inRate_ = true;
    connectRate_ = 0;
  } else if (inRate_ && c >= '0' && c <= '9' && connectRate_ < 10'000'000) {
    // "CONNECT 300" builds 3, 30, 300; testing the bound before each digit keeps the result below
    // 100,000,000, which fits an int.
    connectRate_ = connectRate_ * 10 + (c - '0');
  } else {
    inRate_ = false;
  }
  for (std::size_t i = 0; i < kTokens.size(); ++i) {
    if (t.ends_with(kTokens[i])) {
      found_ |= 1u << i;
    }
  }
}

void ModemText::append(std::string_view s) {
  for (char c : s) {
    append(static_cast<std::uint8_t>(c));
  }
}

bool ModemText::contains(std::string_view token) const {
  for (std::size_t i = 0; i < kTokens.size(); ++i) {
    if (kTokens[i] == token) {
      return (found_ >> i) & 1u;
    }
  }
  // A text outside kTokens has no flag and is found only while it is still in the tail.
  return tail_.find(token) != std::string::npos;
}

}  // namespace zelvox::link
