/*
 * Puts the users' codes and permissions on screen and supplies their cell editors. The delegate
 * gives the code column a masked line edit and the permission columns a choice list. Code edits
 * are stored when the view commits the editor, while a choice is stored from its pick callback.
 * Both paths write through the model, which the grid and the delegate share, and the grid drops an
 * open editor before it changes what the model shows.
 */
#include "ui/grids/pass_grid.h"

#include <QComboBox>
#include <QLineEdit>

#include "image/cell_number.h"
#include "image/grid_items.h"
#include "image/pass_codes.h"
#include "ui/grids/banded_delegate.h"
#include "ui/grids/cp1252.h"
#include "ui/grids/pass_grid_model.h"

namespace zelvox::ui::grids {
namespace {

constexpr int kCodeColumn = 1;
constexpr int kExtensionColumn = 6;

// Columns 2 and 3 fall to the default and share one list. The choice of list has to agree with
// permissionItems() in the model, which turns the stored number back into text.
ChoiceList permissionEditor(int column) {
  switch (column) {
    case 4:
      return {"ComboBox3", image::kArmingItems};
    case 5:
      return {"ComboBox2", image::kBypassItems};
    default:
      return {"ComboBox1", image::kPartitionRightItems};
  }
}

// MEdtPasswd on the code column, the permission combos on columns 2-5.
class PassGridDelegate : public BandedDelegate {
 public:
  PassGridDelegate(PassGridModel& model, QObject* parent)
      : BandedDelegate(Qt::AlignCenter, parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const int row = PassGridModel::gridRow(index);
    if (index.column() == kCodeColumn) {
      auto* edit = new QLineEdit(parent);
      edit->setObjectName(QStringLiteral("MEdtPasswd"));
      // The mask depends on the row and on the six-digit option at this moment, so an editor
      // already open would not follow a change of the option.
      edit->setInputMask(
          QString::fromStdString(image::codeEditorMask(row, model_.sixDigitCodes())));
      edit->setAlignment(Qt::AlignCenter);
      edit->setFrame(false);
      colourEditor(edit, index);
      return edit;
    }
    // ComboBox1Select: the pick is the value; the editor closes.
    return choiceEditor(parent, permissionEditor(index.column()), index,
                        [&model = model_](const QModelIndex& cell, int picked) {
                          // The pick is stored as decimal text, so 2 becomes "2", the form that
                          // setEditorData() reads back through cellNumber().
                          model.setData(cell, QString::number(picked), Qt::EditRole);
                        });
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const int row = PassGridModel::gridRow(index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      // Built from both code cells, since the index's own EditRole gives column 1 alone.
      edit->setText(QString::fromStdString(image::codeEditorText(model_.cell(row, kCodeColumn),
                                                                 model_.cell(row, kExtensionColumn),
                                                                 row, model_.sixDigitCodes())));
      // Filling is not an edit: setModelData() passes this flag on so that storeCode() can tell an
      // untouched editor from one typed in.
      edit->setModified(false);
      edit->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      showChoice(combo, image::cellNumber(model_.cell(row, index.column())));
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // MEdtPasswdExit; the combos store their pick themselves.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      // Under an input mask displayText() keeps the blank positions that text() leaves out. The
      // flag is cleared after the store, so a second commit without typing does not count as a
      // change.
      model_.storeCode(PassGridModel::gridRow(index), edit->displayText(), edit->isModified());
      edit->setModified(false);
    }
  }

 private:
  PassGridModel& model_;
};

}  // namespace

PassGrid::PassGrid(image::EditorState& state, QWidget* parent)
    : GridBehaviour<QTableView>(parent), model_(new PassGridModel(state, this)) {
  setObjectName(QStringLiteral("PassGrid"));
  setModel(model_);
  setItemDelegate(new PassGridDelegate(*model_, this));
  setOpensEditorOnSelect(true);
  // Hidden only in the view: the model still needs column 6 to show and store a code.
  setColumnHidden(kExtensionColumn, true);
  const QStringList partition = itemTexts(image::kPartitionRightItems);
  // One entry per column from 0 to 6, in order; the last stands for the hidden column.
  setColumnFits({{109, {QStringLiteral("Config. Remota"), QStringLiteral("Instalador")}},
                 {57, {QStringLiteral("000000")}},
                 {122, partition, true},
                 {143, partition, true},
                 {137, itemTexts(image::kArmingItems), true},
                 {71, itemTexts(image::kBypassItems), true},
                 {0, {}}});
}

void PassGrid::setSixDigitCodes(bool on) {
  // The box sits on another page, so an editor open here at this moment was
  // opened over cells that the window is rendering anew.
  discardCellEditor();
  model_->setSixDigitCodes(on);
}

// The model may rewrite permission cells and then resets its indexes, so the editor must be gone
// before that.
void PassGrid::refresh() {
  discardCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
