#pragma once

#include <QTableWidget>

#include "image/config_image.h"
#include "ui/grids/grid_behaviour.h"

namespace zelvox::ui::grids {

// The "Cód. Eventos" grid, `CodesGrid`: row r - 1 is internal event r (1-187)
// with its name and its report code as two upper-case hexadecimal digits.
// Selecting a code cell opens `CodeEdit` (two hexadecimal digits); leaving it
// stores the code in the cell and in the image byte of the event. The grid
// ignores the keyboard and scrolls one row per wheel notch.
class CodesGrid : public GridBehaviour<QTableWidget> {
  Q_OBJECT

 public:
  explicit CodesGrid(image::ConfigImage& image, QWidget* parent = nullptr);

  // Refreshes names and codes from the image.
  void showCodes();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  image::ConfigImage& image_;
};

}  // namespace zelvox::ui::grids
