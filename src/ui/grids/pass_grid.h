#pragma once

#include <QTableView>

#include "image/editor_state.h"
#include "ui/grids/grid_behaviour.h"

namespace zelvox::ui::grids {

class PassGridModel;

// The "Senhas" grid, `PassGrid`: 64 code slots with their permissions.
// Selecting a code cell opens `MEdtPasswd` (four or six digits); selecting a
// permission cell of an ordinary user with a code opens `ComboBox1` (partition
// A and B), `ComboBox3` (arming) or `ComboBox2` (bypass), which store only a
// mouse pick. The cells are those of the editor-state record.
class PassGrid : public GridBehaviour<QTableView> {
  Q_OBJECT

 public:
  explicit PassGrid(image::EditorState& state, QWidget* parent = nullptr);

  PassGridModel* passModel() const { return model_; }

  // Follows the "Senha com 6 dígitos" box.
  void setSixDigitCodes(bool on);
  // The record has been rendered anew: drop any open editor, show the cells.
  void refresh();

 private:
  PassGridModel* model_;
};

}  // namespace zelvox::ui::grids
