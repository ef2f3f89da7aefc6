/*
 * Presents the phone rows of the editor state as a table without keeping a copy. Row 0 of
 * state_.PhonesGrid supplies the column headings and the rows after it the cells, converted from
 * CP1252 on reading and back on writing. Changes made to the state elsewhere reach the views
 * through refresh.
 */
#include "ui/grids/phones_grid_model.h"

#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {

PhonesGridModel::PhonesGridModel(image::EditorState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

int PhonesGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kShownSlots;
}

int PhonesGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : image::kPhonesGridCols;
}

QVariant PhonesGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  // The + 1 steps over the heading row: model row 0 reads record row 1, and model row 7 reads
  // record row 8.
  return fromCp1252(state_.PhonesGrid[static_cast<std::size_t>(index.row() + 1)]
                                        [static_cast<std::size_t>(index.column())]);
}

QVariant PhonesGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= image::kPhonesGridCols) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return fromCp1252(state_.PhonesGrid[0][static_cast<std::size_t>(section)]);
}

Qt::ItemFlags PhonesGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kNumberColumn) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

bool PhonesGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Repeats the rule of flags, so a direct call cannot change the slot label or the function
  // either.
  if (!index.isValid() || role != Qt::EditRole || index.column() != kNumberColumn) {
    return false;
  }
  state_.PhonesGrid[static_cast<std::size_t>(index.row() + 1)][kNumberColumn] =
      toCp1252(value.toString());
  emit dataChanged(index, index);
  return true;
}

void PhonesGridModel::refresh() {
  // Nothing needs reloading between the two calls: data reads the state directly, and the reset
  // just makes the views ask again.
  beginResetModel();
  endResetModel();
}

}  // namespace zelvox::ui::grids
