#include "ui/grids/text_grid_keys.h"

#include "messages/name_grid_texts.h"

namespace zelvox::ui::grids {

bool phoneKeyAccepted(QChar key, const QString& text) {
  const char16_t c = key.unicode();
  const bool phoneChar =
      (c >= u'0' && c <= u'9') || c == u' ' || c == u',' || c == u'*' || c == u'#';
  return phoneChar && text.size() < kPhoneNumberMax;
}

bool nameKeyAccepted(QChar key, const QString& text, bool editorOpened) {
  // The keypad rule knows Backspace and Enter by their codes; any other key
  // counts as a character.
  const char16_t c = key.unicode();
  const char asByte = c == 0x08 || c == 0x0D ? static_cast<char>(c) : 'x';
  return messages::nameKeyAccepted(static_cast<std::size_t>(text.size()), asByte, editorOpened);
}

}  // namespace zelvox::ui::grids
