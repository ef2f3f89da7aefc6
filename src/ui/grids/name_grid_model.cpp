/*
 * Presents the label and name lists of one grid in the editor-state record as a two-column table.
 * A table of kinds says which lists a model reads, how many rows it has and whether names are cut.
 * Nothing is copied: reads convert from the record's code page and edits write straight back to
 * it, so after the record is replaced refresh() must run to recount the rows and reset the views.
 */
#include "ui/grids/name_grid_model.h"

#include <algorithm>
#include <array>

#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {
namespace {

using Texts = messages::NameGridTexts;

// In the order that nameGridKind() indexes. The 0 for fixedRows in the first entry makes refresh()
// take the row count from the record.
constexpr std::array<NameGridKind, kNameGridCount> kKinds{{
    {"SGNameZones", &Texts::SGNameZones, 0, 51, 183, 21, true},
    {"SGNameUsers", &Texts::SGNameUsers, 62, 50, 185, 24, true},
    {"SGNameDevices", &Texts::SGNameDevices, 8, 48, 185, 21, true},
    {"SGNamePGM", &Texts::SGNamePGM, 16, 50, 185, 21, false},
    {"SGNamePanicSF", &Texts::SGNamePanicSF, 16, 50, 185, 21, true},
    {"SGNameFireSF", &Texts::SGNameFireSF, 16, 50, 185, 21, true},
}};

constexpr int kTextColumn = 1;

}  // namespace

// An index out of range gets the nearest entry: -1 gives SGNameZones, 9 gives SGNameFireSF. The
// entries are static, so a model can keep the reference.
const NameGridKind& nameGridKind(int which) {
  return kKinds[static_cast<std::size_t>(std::clamp(which, 0, kNameGridCount - 1))];
}

NameGridModel::NameGridModel(image::EditorState& state, const NameGridKind& kind, QObject* parent)
    : QAbstractTableModel(parent), state_(state), kind_(kind) {
  refresh();
}

int NameGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int NameGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant NameGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  const auto& list = index.column() == kTextColumn ? grid().texts : grid().labels;
  const auto i = static_cast<std::size_t>(index.row());
  // A list may be shorter than the row count; the rows past its end show as empty.
  return i < list.size() ? fromCp1252(list[i]) : QString();
}

QVariant NameGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return fromCp1252(grid().headers[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags NameGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kTextColumn) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

bool NameGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() != kTextColumn) {
    return false;
  }
  std::string text = toCp1252(value.toString());
  if (kind_.limited) {
    text = messages::cutNameText(text);
  }
  auto& texts = grid().texts;
  const auto i = static_cast<std::size_t>(index.row());
  // A name stored past the end of the list fills the gap with empty names: with 3 names, an edit
  // in row 5 makes the list 6 long.
  if (texts.size() <= i) {
    texts.resize(i + 1);
  }
  texts[i] = std::move(text);
  emit dataChanged(index, index);
  return true;
}

// The record's count includes the heading row, hence the minus 1; a count of 1 or 0 gives no rows.
void NameGridModel::refresh() {
  beginResetModel();
  rows_ = kind_.fixedRows > 0 ? kind_.fixedRows
                              : std::clamp(state_.presentation.SGNameZonesRowCount - 1, 0,
                                           static_cast<int>(messages::kZoneNameRows));
  endResetModel();
}

}  // namespace zelvox::ui::grids
