#pragma once

#include <algorithm>
#include <string_view>

// Small text helpers shared by the layers (plain C++). Blanks are spaces and tabs.
namespace zelvox::common {

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

constexpr std::string_view trimmed(std::string_view s) {
  s = trimmedRight(s);
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

// True when every character is a decimal digit (also for an empty text).
constexpr bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace zelvox::common
