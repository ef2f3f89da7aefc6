/*
 * Parses grid cells strictly and trims spaces, leaving callers to choose what a cell that is no
 * number stands for.
 */
#include "image/cell_number.h"

#include <charconv>

namespace zelvox::image {

std::optional<long> cellNumber(std::string_view cell) {
  if (!cell.empty() && cell.front() == '+') {
    cell.remove_prefix(1);
    // from_chars takes a minus but no plus, hence the removal above; without this test "+-5" would
    // pass as -5.
    if (!cell.empty() && cell.front() == '-') {
      return std::nullopt;
    }
  }
  if (cell.empty()) {
    return std::nullopt;
  }
  long value = 0;
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
  if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return value;
}

std::string_view trimBlanks(std::string_view cell) {
  const auto first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = cell.find_last_not_of(' ');
  return cell.substr(first, last - first + 1);
}

}  // namespace zelvox::image
