#include "ui/grids/phones_grid.h"

#include <QHeaderView>

#include "ui/grids/banded_delegate.h"
#include "ui/grids/cell_text.h"
#include "ui/grids/filtered_line_edit.h"
#include "ui/grids/text_grid_keys.h"

namespace zelvox::ui::grids {
namespace {

class PhonesGridDelegate : public BandedDelegate {
 public:
  explicit PhonesGridDelegate(QObject* parent) : BandedDelegate(Qt::AlignLeft, parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* edit = new FilteredLineEdit(
        [](QChar key, const QString& text, bool) { return phoneKeyAccepted(key, text); }, parent);
    edit->setObjectName(QStringLiteral("PhonesGridEditor"));
    edit->setFrame(false);
    colourEditor(edit, index);
    return edit;
  }
};

}  // namespace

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
  return cellToQString(state_.PhonesGrid[static_cast<std::size_t>(index.row() + 1)]
                                        [static_cast<std::size_t>(index.column())]);
}

QVariant PhonesGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= image::kPhonesGridCols) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return cellToQString(state_.PhonesGrid[0][static_cast<std::size_t>(section)]);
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
  if (!index.isValid() || role != Qt::EditRole || index.column() != kNumberColumn) {
    return false;
  }
  state_.PhonesGrid[static_cast<std::size_t>(index.row() + 1)][kNumberColumn] =
      cellFromQString(value.toString());
  emit dataChanged(index, index);
  return true;
}

void PhonesGridModel::refresh() {
  beginResetModel();
  endResetModel();
}

PhonesGrid::PhonesGrid(image::EditorState& state, QWidget* parent)
    : GridBehaviour<QTableView>(parent), model_(new PhonesGridModel(state, this)) {
  setObjectName(QStringLiteral("PhonesGrid"));
  setModel(model_);
  setItemDelegate(new PhonesGridDelegate(this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  constexpr int kWidths[] = {48, 97, 128};
  for (int c = 0; c < image::kPhonesGridCols; ++c) {
    setColumnWidth(c, kWidths[c]);
  }
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PhonesGrid::refresh() {
  closeCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
