#pragma once

#include <QTableView>

#include "image/editor_state.h"
#include "ui/grids/grid_behaviour.h"

namespace zelvox::ui::grids {

class ZonesGridModel;

// The "Zonas" grid, `ZonesGrid`: one row per zone of the selected model.
// Selecting a cell opens `ComboBox5` (partition), `ComboBox6` (type) or
// `ComboBox9` (yes/no); "N/A" cells and the zone number open nothing. The
// grid ignores the keyboard: cells are chosen with the mouse, and the editors
// store only a mouse pick.
class ZonesGrid : public GridBehaviour<QTableView> {
  Q_OBJECT

 public:
  explicit ZonesGrid(image::EditorState& state, QWidget* parent = nullptr);

  ZonesGridModel* zonesModel() const { return model_; }
  void refresh();

 private:
  ZonesGridModel* model_;
};

}  // namespace zelvox::ui::grids
