#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zelvox::ui::grids {

// Grid cells are Windows-1252 bytes in the editor-state record; the views show
// Unicode. A character Windows-1252 cannot hold becomes '?'.
QString cellToQString(std::string_view cp1252);
std::string cellFromQString(const QString& text);

}  // namespace zelvox::ui::grids
