#pragma once

#include <QTableView>

#include "image/editor_state.h"
#include "ui/grids/grid_behaviour.h"
#include "ui/grids/phones_grid_model.h"

namespace zelvox::ui::grids {

// The phones grid of "Comunicação", `PhonesGrid`, edited in place: a number
// takes digits, space, ",", "*" and "#", up to 20 characters.
class PhonesGrid : public GridBehaviour<QTableView> {
  Q_OBJECT

 public:
  explicit PhonesGrid(image::EditorState& state, QWidget* parent = nullptr);

  PhonesGridModel* phonesModel() const { return model_; }
  void refresh();

 private:
  PhonesGridModel* model_;
};

}  // namespace zelvox::ui::grids
