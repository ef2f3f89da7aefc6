/*
 * Shows one row per internal event and lets its code be edited in place. showCodes fills the table
 * from the image; an edit goes the other way through the column's delegate, which opens a filtered
 * line edit, parses the text and writes the code to both image and cell. Grid and delegate hold
 * references to the same image, which must outlive them.
 */
#include "ui/grids/codes_grid.h"

#include <QHeaderView>

#include <optional>

#include "events/event_code_table.h"
#include "ui/grids/banded_delegate.h"
#include "ui/grids/cp1252.h"
#include "ui/grids/filtered_line_edit.h"

namespace zelvox::ui::grids {
namespace {

constexpr int kNameColumn = 1;
constexpr int kCodeColumn = 2;

class CodesGridDelegate : public QStyledItemDelegate {
 public:
  CodesGridDelegate(image::ConfigImage& image, QObject* parent)
      : QStyledItemDelegate(parent), image_(image) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new FilteredLineEdit(
        [](QChar key, const QString&, bool) {
          // The range check comes first because the cast keeps only the low byte: U+0141 would
          // otherwise pass as 0x41, the letter A.
          return key.unicode() < 0x80 && events::isEventCodeChar(static_cast<char>(key.unicode()));
        },
        parent);
    edit->setObjectName(QStringLiteral("CodeEdit"));
    edit->setMaxLength(2);
    edit->setUpperCase(true);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    // With the old code selected, the first key replaces it; otherwise the two-character limit
    // would refuse typing into a full field.
    edit->selectAll();
  }

  // CodeEditExit: a code reaches the cell and the image; an empty editor
  // leaves both unchanged.
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    const QString text = static_cast<QLineEdit*>(editor)->text();
    const std::optional<std::uint8_t> code = events::parseEventCodeText(text.toStdString());
    if (!code) {
      return;
    }
    // Row 0 holds event 1, since events count from 1.
    const auto event = static_cast<std::size_t>(index.row() + 1);
    events::setEventCode(image_, event, *code);
    // The cell text is rebuilt from the parsed code, so it has the same form as in showCodes,
    // whatever was typed.
    model->setData(index, fromCp1252(events::eventCodeText(*code)), Qt::EditRole);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    placeCellEditor(editor, option.rect);
  }

 private:
  image::ConfigImage& image_;
};

}  // namespace

CodesGrid::CodesGrid(image::ConfigImage& image, QWidget* parent)
    : GridBehaviour<QTableWidget>(parent), image_(image) {
  setObjectName(QStringLiteral("CodesGrid"));
  // The view does not take ownership of a delegate; the parent argument is what gets it deleted
  // with the grid.
  setItemDelegateForColumn(kCodeColumn, new CodesGridDelegate(image_, this));
  setOpensEditorOnSelect(true);
  setKeysIgnored(true);
  setColumnCount(3);
  setHorizontalHeaderLabels({QString(), QStringLiteral("Evento"), QStringLiteral("Código")});
  verticalHeader()->setDefaultSectionSize(24);
  setColumnHidden(0, true);
  // Column 0 is hidden and has layout width 0, which the fitting leaves at 0. "FF" is a sample
  // text for measuring the code column.
  setColumnFits({{0, {}}, {250, {}}, {50, {QStringLiteral("FF")}}});
  showCodes();
}

bool CodesGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only the code column has an editor (the window may fill the names with
  // items that Qt would otherwise let the user edit).
  if (index.column() != kCodeColumn) {
    return false;
  }
  return GridBehaviour<QTableWidget>::edit(index, trigger, event);
}

void CodesGrid::showCodes() {
  // This must come before the refill: an editor left open could later store its old text over the
  // newly loaded code.
  discardCellEditor();
  setRowCount(static_cast<int>(events::kEventCodeCount));
  for (std::size_t r = 1; r <= events::kEventCodeCount; ++r) {
    const int row = static_cast<int>(r - 1);
    auto* name = new QTableWidgetItem(fromCp1252(events::EvInternos(r)));
    // Without the editable flag, openCellEditor refuses the name cells.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table takes ownership of the item and deletes the one it replaces, so repeated refreshes
    // do not pile up items.
    setItem(row, kNameColumn, name);
    auto* code =
        new QTableWidgetItem(fromCp1252(events::eventCodeText(events::eventCode(image_, r))));
    code->setTextAlignment(Qt::AlignCenter);
    setItem(row, kCodeColumn, code);
  }
}

}  // namespace zelvox::ui::grids
