/*
 * Restricts typing in two steps: a key filter refuses unwanted characters, then the input mask
 * limits the length and fills blanks.
 */
#include "ui/account_edit.h"

#include <QKeyEvent>

#include "ui/key_filters.h"

namespace zelvox::ui {

AccountEdit::AccountEdit(LetterCase letterCase, QWidget* parent) : QLineEdit(parent) {
  // Four optional alphanumeric positions whose blank is shown as '0'.
  setInputMask(letterCase == LetterCase::Upper ? QStringLiteral(">nnnn;0")
                                               : QStringLiteral("nnnn;0"));
  // Applied after the mask, so an empty field displays "0000".
  setText(QString());
}

void AccountEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool shortcut =
      event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
  // Keys held with Ctrl, Meta or Alt skip the filter so that editing shortcuts still work.
  if (typed.size() == 1 && !shortcut && !accountAccepts(typed.front())) {
    event->accept();  // refused silently, Backspace included
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace zelvox::ui
