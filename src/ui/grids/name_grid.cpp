/*
 * Shows one list of names as a table and lets the name column be edited in place. The grid makes a
 * model over the editor-state record and a delegate that creates the line editors; the kind passed
 * in sets the object name, the sizes and whether typing is limited. When an edit starts, the grid
 * first tells the delegate whether a keystroke caused it, since the delegate hands that on while
 * it fills the editor.
 */
#include "ui/grids/name_grid.h"

#include "ui/grids/banded_delegate.h"
#include "ui/grids/filtered_line_edit.h"
#include "ui/grids/text_grid_keys.h"

namespace zelvox::ui::grids {

class NameGrid::Delegate : public BandedDelegate {
 public:
  Delegate(bool limited, QObject* parent)
      : BandedDelegate(Qt::AlignLeft, parent), limited_(limited) {}

  // Set by the grid just before an editor opens: whether a keystroke opens it.
  void setOpeningByKey(bool on) { openingByKey_ = on; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // Stays empty for a kind without limits, such as SGNamePGM.
    FilteredLineEdit::Filter filter;
    if (limited_) {
      filter = [](QChar key, const QString& text, bool opened) {
        return nameKeyAccepted(key, text, opened);
      };
    }
    auto* edit = new FilteredLineEdit(std::move(filter), parent);
    edit->setObjectName(QStringLiteral("NameEditor"));
    edit->setFrame(false);
    colourEditor(edit, index);
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // SGNameZonesGetEditText: filling the editor sets the marker for the key
    // that opens it.
    auto* edit = static_cast<FilteredLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setEditorOpenedMarker(openingByKey_);
  }

 private:
  bool limited_;
  bool openingByKey_ = false;
};

NameGrid::NameGrid(image::EditorState& state, const NameGridKind& kind, QWidget* parent)
    : GridBehaviour<QTableView>(parent),
      model_(new NameGridModel(state, kind, this)),
      delegate_(new Delegate(kind.limited, this)) {
  setObjectName(QString::fromLatin1(kind.objectName));
  setModel(model_);
  setItemDelegate(delegate_);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(kind.rowHeight);
  // Labels up to three digits; names as long as the longest start labels.
  setColumnFits({{kind.labelWidth, {QStringLiteral("000")}},
                 {kind.textWidth, {QString::fromUtf8("Incêndio SF 16"),
                                   QString::fromUtf8("Usuário Master")}}});
  horizontalHeader()->setStretchLastSection(true);
}

// The view creates and fills the editor inside the base edit(), so setEditorData() sees the flag
// set here. Clearing it afterwards keeps a later refill of an open editor, such as one after
// dataChanged, from marking it as opened by a key again.
bool NameGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  delegate_->setOpeningByKey(trigger == QAbstractItemView::AnyKeyPressed);
  const bool opened = GridBehaviour<QTableView>::edit(index, trigger, event);
  delegate_->setOpeningByKey(false);
  return opened;
}

// The editor goes first, while its index still holds; the model reset makes the old indexes
// invalid.
void NameGrid::refresh() {
  discardCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
