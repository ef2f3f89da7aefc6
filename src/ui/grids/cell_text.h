#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zelvox::ui::grids {

// Grid cells are Windows-1252 bytes in the editor-state record; the views show
// Unicode. A character Windows-1252 cannot hold becomes '?'.
QString cellToQString(std::string_view cp1252);
std::string cellFromQString(const QString& text);

// A cell read as a whole decimal number: optional sign, then digits only.
// Anything else (empty, blanks, letters) is no number.
std::optional<long> cellNumber(std::string_view cell);

// The cell with leading and trailing blanks removed.
std::string_view trimBlanks(std::string_view cell);

}  // namespace zelvox::ui::grids
