/*
 * Converts between Windows-1252 bytes and Qt strings for the widgets, with UTF-8 in between.
 */
#include "ui/grids/cp1252.h"

#include "messages/cp1252.h"

namespace zelvox::ui {

QString fromCp1252(std::string_view bytes) {
  return QString::fromStdString(messages::utf8FromCp1252(bytes));
}

std::string toCp1252(const QString& text) {
  return messages::cp1252FromUtf8(text.toStdString());
}

}  // namespace zelvox::ui
