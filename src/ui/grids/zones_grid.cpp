#include "ui/grids/zones_grid.h"

#include <span>

#include "ui/grids/banded_delegate.h"
#include "ui/grids/cell_text.h"
#include "ui/grids/grid_items.h"
#include "ui/grids/keyless_combo_box.h"
#include "ui/grids/zones_grid_model.h"

namespace zelvox::ui::grids {
namespace {

struct ChoiceEditor {
  const char* name;
  std::span<const std::string_view> items;
};

ChoiceEditor choiceEditor(int column) {
  switch (column) {
    case 1:
      return {"ComboBox5", kZonePartitionItems};
    case 3:
      return {"ComboBox6", kZoneTypeItems};
    default:
      return {"ComboBox9", kYesNoItems};
  }
}

class ZonesGridDelegate : public BandedDelegate {
 public:
  ZonesGridDelegate(ZonesGridModel& model, QObject* parent)
      : BandedDelegate(Qt::AlignCenter, parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const ChoiceEditor choice = choiceEditor(index.column());
    auto* combo = new KeylessComboBox(parent);
    combo->setObjectName(QString::fromLatin1(choice.name));
    for (std::string_view item : choice.items) {
      combo->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    }
    colourEditor(combo, index);
    const QPersistentModelIndex cell(index);
    auto* self = const_cast<ZonesGridDelegate*>(this);
    QObject::connect(combo, &QComboBox::activated, combo, [self, combo, cell](int picked) {
      // ComboBox5Select: store the pick and close the editor.
      if (cell.isValid()) {
        self->model_.storePick(cell, picked);
      }
      emit self->closeEditor(combo, NoHint);
    });
    return combo;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    const long v = cellNumber(model_.cell(ZonesGridModel::zone(index), index.column())).value_or(0);
    combo->setCurrentIndex(v >= 0 && v < combo->count() ? static_cast<int>(v) : 0);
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
  setKeysIgnored(true);
  constexpr int kWidths[] = {40, 75, 69, 127, 71, 66, 70, 73, 64};
  int total = 0;
  for (int c = 0; c < image::kZonesGridCols; ++c) {
    setColumnWidth(c, kWidths[c]);
    total += kWidths[c];
  }
  setMinimumWidth(total + 24);
}

void ZonesGrid::refresh() {
  discardCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
