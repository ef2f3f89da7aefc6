#include "ui/grids/keyless_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace zelvox::ui::grids {
namespace {

bool passesThrough(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeylessComboBox::KeylessComboBox(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::StrongFocus);
  view()->installEventFilter(this);
}

void KeylessComboBox::keyPressEvent(QKeyEvent* event) {
  // Enter, Escape and Tab reach the cell editor machinery before this; every
  // other key is swallowed so that it cannot move the selection.
  event->accept();
}

void KeylessComboBox::wheelEvent(QWheelEvent* event) {
  // The wheel belongs to the grid under the editor.
  if (QWidget* below = parentWidget()) {
    QApplication::sendEvent(below, event);
  } else {
    event->ignore();
  }
}

bool KeylessComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress &&
      !passesThrough(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace zelvox::ui::grids
