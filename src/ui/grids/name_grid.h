#pragma once

#include <QTableView>

#include "image/editor_state.h"
#include "ui/grids/grid_behaviour.h"
#include "ui/grids/name_grid_model.h"

namespace zelvox::ui::grids {

// A name grid, edited in place. The keystroke that opens the editor on a cell
// replaces the whole name and is always taken; in an open editor a name of 14
// characters takes no further character (Backspace and Enter always pass).
class NameGrid : public GridBehaviour<QTableView> {
  Q_OBJECT

 public:
  NameGrid(image::EditorState& state, const NameGridKind& kind, QWidget* parent = nullptr);

  NameGridModel* nameModel() const { return model_; }
  void refresh();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  NameGridModel* model_;
  class Delegate;
  Delegate* delegate_;
};

}  // namespace zelvox::ui::grids
