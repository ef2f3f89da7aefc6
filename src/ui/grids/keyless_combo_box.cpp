#include "ui/grids/keyless_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace zelvox::ui::grids {
namespace {

// Keys the open list takes: moving the highlight, picking it (Enter) and closing (Escape).
// Moving the highlight changes nothing; only a pick stores.
bool listTakes(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

bool isArrow(const QKeyEvent* event) {
  return event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
         event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
}

}  // namespace

KeylessComboBox::KeylessComboBox(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::StrongFocus);
  view()->installEventFilter(this);
}

void KeylessComboBox::keyPressEvent(QKeyEvent* event) {
  // Enter, Escape and Tab reach the cell editor machinery before this. Space, F2 and
  // Alt+Down open the list; the arrows move the grid's current cell (its editor closes,
  // keeping the value); every other key is swallowed so that it cannot move the selection.
  const bool plain = event->modifiers() == Qt::NoModifier;
  if ((plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_F2)) ||
      (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Down)) {
    showPopup();
    event->accept();
    return;
  }
  if (plain && isArrow(event)) {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
      if (auto* grid = qobject_cast<QAbstractItemView*>(p)) {
        QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers());
        QApplication::sendEvent(grid, &copy);
        break;
      }
    }
  }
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
      !listTakes(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace zelvox::ui::grids
