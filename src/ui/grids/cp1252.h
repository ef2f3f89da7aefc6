#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zelvox::ui {

// Texts in the image and in the files are Windows-1252 bytes; the widgets speak
// Unicode. These two convert at that boundary; a character Windows-1252 cannot
// hold becomes '?'.
QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text);

// UTF-8 texts of the lower layers (messages, fixed item lists) for the widgets.
inline QString fromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace zelvox::ui
