/*
 * Builds the zones table, in which a cell is changed by picking from a list and not by typing. The
 * delegate opens a choice box with the items of the cell's column, and a pick goes straight to the
 * model's storePick, bypassing Qt's usual setModelData step. The grid also sizes its columns from
 * the same item lists.
 */
#include "ui/grids/zones_grid.h"

#include <QComboBox>

#include "image/cell_number.h"
#include "image/grid_items.h"
#include "ui/grids/banded_delegate.h"
#include "ui/grids/cp1252.h"
#include "ui/grids/zones_grid_model.h"

namespace zelvox::ui::grids {
namespace {

// The items must match columnItems in the model, because a cell stores the position of its item: a
// list in another order here would store numbers that the model shows as other texts.
ChoiceList choiceList(int column) {
  switch (column) {
    case 1:
      return {"ComboBox5", image::kZonePartitionItems};
    case 3:
      return {"ComboBox6", image::kZoneTypeItems};
    default:
      return {"ComboBox9", image::kYesNoItems};
  }
}

class ZonesGridDelegate : public BandedDelegate {
 public:
  ZonesGridDelegate(ZonesGridModel& model, QObject* parent)
      : BandedDelegate(Qt::AlignCenter, parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // ComboBox5Select: store the pick and close the editor.
    return choiceEditor(
        parent, choiceList(index.column()), index,
        [&model = model_](const QModelIndex& cell, int picked) { model.storePick(cell, picked); });
  }

  // Preselects by the number in the record, not by the displayed text. The cast relies on
  // createEditor having made a QComboBox.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    showChoice(static_cast<QComboBox*>(editor),
               image::cellNumber(model_.cell(ZonesGridModel::zone(index), index.column())));
  }

  // Only a pick stores a value.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

 private:
  ZonesGridModel& model_;
};

}  // namespace

ZonesGrid::ZonesGrid(image::EditorState& state, QWidget* parent)
    : GridBehaviour<QTableView>(parent), model_(new ZonesGridModel(state, this)) {
  setObjectName(QStringLiteral("ZonesGrid"));
  setModel(model_);
  setItemDelegate(new ZonesGridDelegate(*model_, this));
  setOpensEditorOnSelect(true);
  setKeysIgnored(true, true);  // typing changes nothing; the arrows move the current cell
  // One width per column; the loop indexes this array up to kZonesGridCols - 1, so a new column
  // needs a width here.
  constexpr int kWidths[] = {40, 75, 69, 127, 71, 66, 70, 73, 64};
  std::vector<ColumnFit> fits;
  for (int c = 0; c < image::kZonesGridCols; ++c) {
    // Column 0 shows zone numbers and is measured with two digits, the others with the texts their
    // editor offers.
    fits.push_back({kWidths[c], c == 0 ? QStringList{QStringLiteral("00")}
                                       : itemTexts(choiceList(c).items),
                    c != 0});
  }
  setColumnFits(std::move(fits));
}

void ZonesGrid::refresh() {
  // The open editor goes first, since the reset may also change the number of rows.
  discardCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
