#pragma once

#include <QComboBox>

namespace zelvox::ui::grids {

// The choice editor of the grids: the keyboard cannot change its selection
// directly and the wheel scrolls the grid below instead of changing the item.
// Space, F2 or Alt+Down open the list, where the arrows move the highlight and
// Enter picks; the arrows on the closed editor move the grid's current cell;
// every other key is dropped. Only a pick, with the mouse or with Enter in the
// open list, stores a value (the activated signal).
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
