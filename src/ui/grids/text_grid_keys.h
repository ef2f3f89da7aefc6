#pragma once

#include <QChar>
#include <QString>

namespace zelvox::ui::grids {

// Typing rules of the free-text grids, as pure decisions over one typed
// character and the text the cell editor holds before it.

// Phone numbers: digits, space, ',', '*' and '#', up to 20 characters.
inline constexpr int kPhoneNumberMax = 20;
bool phoneKeyAccepted(QChar key, const QString& text);

// Keypad names: a character is refused once the text holds 14 characters,
// unless it is the keystroke that opened the editor (editorOpened).
bool nameKeyAccepted(QChar key, const QString& text, bool editorOpened);

}  // namespace zelvox::ui::grids
