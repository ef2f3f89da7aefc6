/*
 * Keeps refused characters out of the field at two points: keyPressEvent swallows a typed one, and
 * dropRefusedCharacters filters the whole text after any user edit, which covers pasting and
 * dropping.
 */
#include "ui/host_name_edit.h"

#include <QKeyEvent>

#include "ui/key_filters.h"

namespace zelvox::ui {

HostNameEdit::HostNameEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxLength);
  connect(this, &QLineEdit::textEdited, this, &HostNameEdit::dropRefusedCharacters);
}

void HostNameEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys without text, such as the arrows, fail the size test and reach QLineEdit as usual.
  if (typed.size() == 1 && !hostNameAccepts(typed.front())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void HostNameEdit::dropRefusedCharacters() {
  const QString edited = text();
  QString kept;
  int cursor = cursorPosition();
  for (int i = 0; i < edited.size(); ++i) {
    if (hostNameAccepts(edited[i])) {
      kept += edited[i];
    } else if (i < cursorPosition()) {
      // Each character removed before the cursor moves it one left: "aéb" with the cursor at 3
      // becomes "ab" with the cursor at 2.
      --cursor;
    }
  }
  // setText moves the cursor to the end, so its place is set again. It does not emit textEdited,
  // so this slot is not re-entered.
  if (kept != edited) {
    setText(kept);
    setCursorPosition(cursor);
  }
}

}  // namespace zelvox::ui
