/*
 * Turns the users table of the editor-state record into what the grid shows, and writes edits back
 * into it. A code is spread over two cells, so it is shown and stored through the shared code
 * functions, while a permission is a number in text form that is looked up in an item list.
 * Whether a permission applies depends on the row and on its code cell, so a code edit announces
 * the whole row. The six-digit option is kept here apart from the record and is read from it again
 * on each refresh.
 */
#include "ui/grids/pass_grid_model.h"

#include <array>
#include <optional>
#include <span>

#include "image/cell_number.h"
#include "image/grid_items.h"
#include "image/pass_codes.h"
#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {
namespace {

constexpr int kCodeColumn = 1;
constexpr int kExtensionColumn = 6;
constexpr int kFirstPermission = 2;
constexpr int kLastPermission = 5;

// Grid rows, so these are model rows 1 to 60.
bool ordinaryUserRow(int gridRow) {
  return gridRow >= 2 && gridRow <= 61;
}

std::span<const std::string_view> permissionItems(int column) {
  switch (column) {
    case 4:
      return image::kArmingItems;
    case 5:
      return image::kBypassItems;
    default:
      return image::kPartitionRightItems;
  }
}

// An index below 0 or past the last item gives an empty text instead of reading outside the list.
QString itemText(std::span<const std::string_view> items, long index) {
  if (index < 0 || index >= static_cast<long>(items.size())) {
    return {};
  }
  const std::string_view s = items[static_cast<std::size_t>(index)];
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

bool permissionEditable(int gridRow, int column, const std::string& codeCell) {
  return column >= kFirstPermission && column <= kLastPermission && ordinaryUserRow(gridRow) &&
         !codeCell.empty();
}

// Takes the option from the record but leaves the permission cells as they are; only refresh()
// repairs them.
PassGridModel::PassGridModel(image::EditorState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state), sixDigits_(image::sixDigitCodes(state)) {}

// Row 0 of the record's table holds the headings, which headerData() shows, so it is not counted.
int PassGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : image::kPassGridRows - 1;
}

int PassGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : image::kPassGridCols;
}

// Row 0 is the heading row here, unlike in model indexes. The caller keeps both numbers within the
// table.
std::string& PassGridModel::cell(int gridRow, int column) {
  return state_.PassGrid[static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)];
}

const std::string& PassGridModel::cell(int gridRow, int column) const {
  return state_.PassGrid[static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)];
}

QVariant PassGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  const int row = gridRow(index);
  const int column = index.column();
  if (role == Qt::EditRole) {
    return fromCp1252(cell(row, column));
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  if (column == kCodeColumn) {
    return QString::fromStdString(
        image::displayedCode(cell(row, kCodeColumn), cell(row, kExtensionColumn), row, sixDigits_));
  }
  if (column >= kFirstPermission && column <= kLastPermission) {
    // Only the display changes: the permission cell keeps its number, which shows again once the
    // slot has a code.
    if (!ordinaryUserRow(row) || cell(row, kCodeColumn).empty()) {
      return QString::fromUtf8(image::kNotApplicable.data(), image::kNotApplicable.size());
    }
    // With "1" in the cell the second item shows. A cell without a number shows item 0, the value
    // refresh() would put there, and a number past the list shows nothing.
    return itemText(permissionItems(column), image::cellNumber(cell(row, column)).value_or(0));
  }
  return fromCp1252(cell(row, column));
}

QVariant PassGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= image::kPassGridCols) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return fromCp1252(state_.PassGrid[0][static_cast<std::size_t>(section)]);
}

Qt::ItemFlags PassGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int row = gridRow(index);
  // The code column can be edited in every row. The code cell is read on each call, so the
  // permissions of row 2, say, open up as soon as a code is stored there.
  if (index.column() == kCodeColumn ||
      permissionEditable(row, index.column(), cell(row, kCodeColumn))) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

// Writes the one cell as given; the choice lists store through here. Code edits go through
// storeCode() instead, because they concern two cells.
bool PassGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) {
    return false;
  }
  cell(gridRow(index), index.column()) = toCp1252(value.toString());
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

// Takes a grid row, so the model row is one less: an edit in grid row 5 is announced for model row
// 4. When no cell changed, the views are not told.
bool PassGridModel::storeCode(int row, const QString& editorText, bool changed) {
  if (!image::storeEditedCode(editorText.toStdString(), changed, row, sixDigits_,
                              cell(row, kCodeColumn), cell(row, kExtensionColumn))) {
    return false;
  }
  // The permission cells of the row show "N/A" or their items again.
  emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
  return true;
}

// Leaves the record alone and repaints only the code column. A later refresh() takes the record's
// option again, so a state that comes from the box has to be set after it.
void PassGridModel::setSixDigitCodes(bool on) {
  if (on == sixDigits_) {
    return;
  }
  sixDigits_ = on;
  emit dataChanged(index(0, kCodeColumn), index(rowCount() - 1, kCodeColumn));
}

void PassGridModel::refresh() {
  beginResetModel();
  sixDigits_ = image::sixDigitCodes(state_);
  for (int row = 2; row <= 61; ++row) {
    for (int column = kFirstPermission; column <= kLastPermission; ++column) {
      // The repair goes into the record itself, so it is there when the record is read back. A
      // cell that holds a number stays as it is, even if no item has that number.
      if (!image::cellNumber(cell(row, column))) {
        cell(row, column).assign(1, '0');
      }
    }
  }
  endResetModel();
}

}  // namespace zelvox::ui::grids
