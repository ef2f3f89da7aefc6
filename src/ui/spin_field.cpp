/*
 * An integer spin box whose only store is the text of its line edit: value() parses it and
 * setValue() writes it back clamped. Typed characters pass a key filter and then a character check
 * before the base class inserts them. The range is not enforced during typing, so the text may be
 * out of range until commit() runs, as it does on loss of focus.
 */
#include "ui/spin_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace zelvox::ui {
namespace {

// Empty text, stray characters and numbers too large for an int all give nullopt.
std::optional<int> parseInteger(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// Copy, paste, undo and the like are commands, not typed characters.
bool isShortcut(const QKeyEvent* event) {
  return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
}

}  // namespace

SpinField::SpinField(int minimum, int maximum, SpinKeyFilter filter, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), filter_(filter) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setAccelerated(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setValue(minimum);
}

QString SpinField::text() const {
  return lineEdit()->text();
}

int SpinField::value() const {
  // Unreadable text counts as the minimum, so with a minimum of 1 a step up from an empty field
  // gives 2.
  return parseInteger(text()).value_or(minimum_);
}

void SpinField::setValue(int value) {
  lineEdit()->setText(QString::number(std::clamp(value, minimum_, maximum_)));
  update();
}

void SpinField::commit() {
  // Only a readable number out of range is rewritten: with a range of 1 to 99, 150 becomes 99,
  // while an empty field stays empty.
  if (const auto v = parseInteger(text()); v && (*v < minimum_ || *v > maximum_)) {
    setValue(*v);
  }
}

void SpinField::stepBy(int steps) {
  setValue(value() + steps);
  lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
  StepEnabled enabled = StepNone;
  const int v = value();
  if (v < maximum_) {
    enabled |= StepUpEnabled;
  }
  if (v > minimum_) {
    enabled |= StepDownEnabled;
  }
  return enabled;
}

void SpinField::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Arrows, Return, Enter and shortcuts skip both checks and go straight to the base class.
  const bool isText = typed.size() == 1 && event->key() != Qt::Key_Return &&
                      event->key() != Qt::Key_Enter && !isShortcut(event);
  if (!isText) {
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  const QChar ch = typed.front();
  switch (spinFilterVerdict(filter_, ch, static_cast<int>(text().size()))) {
    case KeyVerdict::Refuse:
      event->accept();
      return;
    case KeyVerdict::ClearThenAccept:
      lineEdit()->clear();
      break;
    case KeyVerdict::Accept:
      break;
  }
  if (!spinFieldAccepts(ch, locale().decimalPoint().front())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent* event) {
  commit();
  QAbstractSpinBox::focusOutEvent(event);
}

QSize SpinField::sizeHint() const {
  QSize hint = QAbstractSpinBox::sizeHint();
  // Room for one digit more than the maximum has: 999 reserves four nines plus 28 pixels.
  const int digits = static_cast<int>(QString::number(maximum_).size()) + 1;
  const int wanted = fontMetrics().horizontalAdvance(QString(digits, u'9')) + 28;
  hint.setWidth(std::max(hint.width(), wanted));
  return hint;
}

QSize SpinField::minimumSizeHint() const {
  return sizeHint();
}

}  // namespace zelvox::ui
