/*
 * Builds the phones table from three parts: a model that reads and writes the editor state, a
 * delegate that supplies the cell editor, and a grid that joins them and sets the column widths.
 * The editor gets phoneKeyAccepted as its key rule, and only cells the model flags as editable can
 * open one.
 */
#include "ui/grids/phones_grid.h"

#include <QHeaderView>

#include "ui/grids/banded_delegate.h"
#include "ui/grids/filtered_line_edit.h"
#include "ui/grids/text_grid_keys.h"

namespace zelvox::ui::grids {
namespace {

class PhonesGridDelegate : public BandedDelegate {
 public:
  explicit PhonesGridDelegate(QObject* parent) : BandedDelegate(Qt::AlignLeft, parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // The filter's third argument goes unused: phoneKeyAccepted decides from the key and the
    // present text alone, so with 20 characters in the cell even a digit is refused.
    auto* edit = new FilteredLineEdit(
        [](QChar key, const QString& text, bool) { return phoneKeyAccepted(key, text); }, parent);
    edit->setObjectName(QStringLiteral("PhonesGridEditor"));
    edit->setFrame(false);
    colourEditor(edit, index);
    return edit;
  }
};

}  // namespace

PhonesGrid::PhonesGrid(image::EditorState& state, QWidget* parent)
    : GridBehaviour<QTableView>(parent), model_(new PhonesGridModel(state, this)) {
  setObjectName(QStringLiteral("PhonesGrid"));
  setModel(model_);
  setItemDelegate(new PhonesGridDelegate(this));
  // AnyKeyPressed lets typing on a selected cell start the edit without a double click.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // The labels as the model shows them (" Monitoramento #1") and a full number.
  setColumnFits({{48, {QStringLiteral("       8")}},
                 {97, {QStringLiteral(" Monitoramento #1"), QStringLiteral(" Monitoramento #2"),
                       QStringLiteral(" Computador")}},
                 {128, {QStringLiteral("00000000000000000000")}}},
                false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PhonesGrid::refresh() {
  // Runs before the reset, because a reset invalidates the index an open editor belongs to.
  discardCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
