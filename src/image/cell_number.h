#pragma once

#include <optional>
#include <string_view>

namespace zelvox::image {

// A grid cell read as a whole decimal number: optional sign, then digits only.
// Anything else (empty, blanks, letters) is no number.
std::optional<long> cellNumber(std::string_view cell);

// The cell with leading and trailing blanks removed.
std::string_view trimBlanks(std::string_view cell);

}  // namespace zelvox::image
