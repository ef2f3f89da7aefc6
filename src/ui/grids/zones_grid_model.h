#pragma once

#include <QAbstractTableModel>

#include <string>

#include "image/editor_state.h"

namespace zelvox::ui::grids {

// The zones grid as a view of EditorState::ZonesGrid: model row i is zone
// i + 1, one row per zone of the selected model. DisplayRole is the item a
// cell shows ("N/A" where the attribute does not exist on the model), EditRole
// the cell as the record holds it. The "N/A" rule follows the model selected
// in the record at the moment it is asked.
class ZonesGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ZonesGridModel(image::EditorState& state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  static int zone(const QModelIndex& index) { return index.row() + 1; }
  const std::string& cell(int zone, int column) const;
  // Whether a cell of the fast, smart or "N/A" column does not apply to the model.
  bool notApplicable(int zone, int column) const;
  // Stores a pick of the cell's editor: the item index, or "0" in an "N/A" cell.
  void storePick(const QModelIndex& index, int item);

  // Re-reads the record: row count of the model, cells.
  void refresh();

 private:
  image::EditorState& state_;
  int rows_ = 0;
};

}  // namespace zelvox::ui::grids
