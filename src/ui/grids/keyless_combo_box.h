#pragma once

#include <QComboBox>

namespace zelvox::ui::grids {

// The choice editor of the grids: the keyboard cannot change its selection
// (every key but Enter, Escape and Tab is dropped, also in the open list) and
// the wheel scrolls the grid below instead of changing the item. Only picking
// an item with the mouse stores a value (the activated signal).
class KeylessComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit KeylessComboBox(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zelvox::ui::grids
