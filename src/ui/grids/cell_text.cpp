/*
 * Converts grid cell text between Windows-1252 bytes and Qt strings, going through UTF-8 both
 * ways.
 */
#include "ui/grids/cell_text.h"

#include "messages/cp1252.h"

namespace zelvox::ui::grids {

QString cellToQString(std::string_view cp1252) {
  return QString::fromStdString(messages::utf8FromCp1252(cp1252));
}

std::string cellFromQString(const QString& text) {
  return messages::cp1252FromUtf8(text.toStdString());
}

}  // namespace zelvox::ui::grids
