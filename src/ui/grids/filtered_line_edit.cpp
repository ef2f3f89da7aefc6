/*
 * Puts one filter in front of typed, pasted and composed input. Keys that pass, and those that are
 * not filtered, go on to QLineEdit; refused ones are consumed.
 */
#include "ui/grids/filtered_line_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace zelvox::ui::grids {

FilteredLineEdit::FilteredLineEdit(Filter filter, QWidget* parent)
    : QLineEdit(parent), filter_(std::move(filter)) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

bool FilteredLineEdit::accepts(QChar key) const {
  // An empty filter accepts every character.
  return !filter_ || filter_(key, text(), editorOpened_);
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool paste = event->matches(QKeySequence::Paste);
  const bool printable =
      typed.size() == 1 && typed.front().isPrint() && !(event->modifiers() & Qt::ControlModifier);
  if (paste || printable) {
    const QChar key = paste ? QChar(kPasteKey) : typed.front();
    const bool accepted = accepts(key);
    // Cleared only after the filter has seen it, so just the first key after opening is judged
    // with the marker set.
    editorOpened_ = false;
    if (!accepted) {
      event->accept();
      return;
    }
    if (printable && upperCase_ && key.isLower()) {
      // insert replaces the selection and respects the maximum length, as ordinary typing does.
      insert(QString(key.toUpper()));
      event->accept();
      return;
    }
  } else {
    editorOpened_ = false;
  }
  QLineEdit::keyPressEvent(event);
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  QString text = event->commitString();
  for (QChar c : text) {
    if (!accepts(c)) {
      // One refused character drops the whole committed text, not just that character.
      event->setCommitString(QString());
      break;
    }
  }
  if (upperCase_) {
    event->setCommitString(event->commitString().toUpper());
  }
  QLineEdit::inputMethodEvent(event);
}

}  // namespace zelvox::ui::grids
