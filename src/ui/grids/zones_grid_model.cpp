/*
 * Serves the zones table directly from state_.ZonesGrid, where row 0 holds the headings and row z
 * holds zone z. Cells store item numbers; data turns them into texts for display, and storePick
 * writes the number of a picked item back through setData. Which cells apply depends on the
 * selected model and is worked out at each request, while the row count is cached and changes only
 * in refresh.
 */
#include "ui/grids/zones_grid_model.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

#include <algorithm>
#include <span>

#include "image/cell_number.h"
#include "image/grid_items.h"
#include "image/model_table.h"
#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {
namespace {

// Gives the list that a stored number indexes. Columns other than 1 and 3 hold yes/no values.
std::span<const std::string_view> columnItems(int column) {
  switch (column) {
    case 1:
      return image::kZonePartitionItems;
    case 3:
      return image::kZoneTypeItems;
    default:
      return image::kYesNoItems;
  }
}

// The columns whose attribute can be missing on some zones; notApplicable combines this with the
// model's own rule for the zone.
bool restrictedColumn(int column) {
  return column == 4 || column == 5 || column == 7;
}

QString utf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

ZonesGridModel::ZonesGridModel(image::EditorState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {
  // ZonesGridRowCount includes the heading row: 17 gives 16 zones, and 0 gives no rows instead of
  // -1. The upper bound keeps the last zone inside the record.
  rows_ = std::clamp(state_.presentation.ZonesGridRowCount - 1, 0, image::kZonesGridRows - 1);
}

int ZonesGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int ZonesGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : image::kZonesGridCols;
}

// Indexes without a check: zone runs from 1, as 0 is the heading row, and must stay below
// kZonesGridRows.
const std::string& ZonesGridModel::cell(int zone, int column) const {
  return state_.ZonesGrid[static_cast<std::size_t>(zone)][static_cast<std::size_t>(column)];
}

bool ZonesGridModel::notApplicable(int zone, int column) const {
  return restrictedColumn(column) && image::isRestrictedZone(image::selectedModel(state_), zone);
}

QVariant ZonesGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  const int z = zone(index);
  const int column = index.column();
  switch (role) {
    case Qt::EditRole:
      return fromCp1252(cell(z, column));
    case Qt::BackgroundRole:
      if (notApplicable(z, column)) {
        return QBrush(QApplication::palette().color(QPalette::Base));
      }
      return {};
    case Qt::DisplayRole: {
      if (column == 0) {
        // The zone number comes from the row position, not from what the record holds in column 0.
        return QString::number(z);
      }
      if (notApplicable(z, column)) {
        return utf8(image::kNotApplicable);
      }
      // A cell that holds no number is shown as item 0, although flags keeps it from opening an
      // editor.
      const long v = image::cellNumber(cell(z, column)).value_or(0);
      const auto items = columnItems(column);
      // A number outside the list shows as an empty text: with two items, 0 and 1 have a text and
      // 2 has none.
      return v >= 0 && v < static_cast<long>(items.size())
                 ? utf8(items[static_cast<std::size_t>(v)])
                 : QString();
    }
    default:
      return {};
  }
}

QVariant ZonesGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= image::kZonesGridCols) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return fromCp1252(state_.ZonesGrid[0][static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ZonesGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int z = zone(index);
  // Column 0, "N/A" cells and cells that do not hold a number open no editor.
  if (index.column() != 0 && !notApplicable(z, index.column()) &&
      image::cellNumber(cell(z, index.column()))) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

bool ZonesGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) {
    return false;
  }
  // Stores the value as given, without checking its range or the "N/A" rule; storePick applies
  // that rule before it calls here.
  state_
      .ZonesGrid[static_cast<std::size_t>(zone(index))][static_cast<std::size_t>(index.column())] =
      toCp1252(value.toString());
  emit dataChanged(index, index);
  return true;
}

void ZonesGridModel::storePick(const QModelIndex& index, int item) {
  // Asked at the moment of the pick, so the stored value fits the model selected now, not the one
  // selected when the editor opened.
  const bool na = notApplicable(zone(index), index.column());
  setData(index, na ? QStringLiteral("0") : QString::number(item), Qt::EditRole);
}

void ZonesGridModel::refresh() {
  beginResetModel();
  // The count changes inside the reset, so no view sees new rows with old indexes.
  rows_ = std::clamp(state_.presentation.ZonesGridRowCount - 1, 0, image::kZonesGridRows - 1);
  endResetModel();
}

}  // namespace zelvox::ui::grids
