/*
 * Draws grid cells and dresses their editors so that both share one background colour.
 * cellBackground is the common source: paint fills the cell with it and colourEditor puts it in
 * the editor's palette. choiceEditor builds a combo box that hands a picked index to the caller's
 * function and then asks the view to close it, while showChoice only sets the item shown at first.
 */
#include "ui/grids/banded_delegate.h"

#include <QBrush>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "ui/grids/keyless_combo_box.h"

namespace zelvox::ui::grids {

QColor bandColour(int gridRow) {
  return gridRow % 2 == 0 ? QColor(249, 255, 225) : QColor(223, 235, 255);
}

void placeCellEditor(QWidget* editor, const QRect& cell) {
  // A 50 by 24 cell at (100, 48) gets a 51 by 25 editor at (101, 49), which reaches two pixels
  // past the cell's right and bottom edges.
  editor->setGeometry(cell.left() + 1, cell.top() + 1, cell.width() + 1, cell.height() + 1);
}

BandedDelegate::BandedDelegate(Qt::Alignment alignment, QObject* parent)
    : QStyledItemDelegate(parent), alignment_(alignment) {}

QColor BandedDelegate::cellBackground(const QModelIndex& index) {
  const QVariant own = index.data(Qt::BackgroundRole);
  // A brush with style NoBrush counts as no colour of its own, so the cell falls back to its band.
  if (own.canConvert<QBrush>() && own.value<QBrush>().style() != Qt::NoBrush) {
    return own.value<QBrush>().color();
  }
  return bandColour(index.row() + 1);  // model row 0 is grid row 1
}

void BandedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  const QColor background = cellBackground(index);
  const QVariant foreground = index.data(Qt::ForegroundRole);
  const QColor text =
      foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : QColor(Qt::black);
  const QRect cell = option.rect;
  painter->save();
  // Clipping stops long text from running into the neighbouring cells; save and restore keep the
  // clip, font and pen from leaking into the next cell.
  painter->setClipRect(cell);
  painter->fillRect(cell, background);
  painter->setFont(option.font);
  painter->setPen(text);
  const QRect textRect = (alignment_ & Qt::AlignLeft) ? cell.adjusted(2, 0, 0, 0) : cell;
  painter->drawText(textRect, static_cast<int>(alignment_ | Qt::AlignVCenter),
                    index.data(Qt::DisplayRole).toString());
  painter->setPen(background);
  painter->setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the rectangle's size, hence the -1 to stay
  // inside the cell.
  painter->drawRect(cell.adjusted(0, 0, -1, -1));
  if (option.state & QStyle::State_HasFocus) {
    QPen focus{QColor(Qt::darkGray)};
    focus.setStyle(Qt::DotLine);
    painter->setPen(focus);
    painter->drawRect(cell.adjusted(1, 1, -2, -2));
  }
  painter->restore();
}

void BandedDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
  placeCellEditor(editor, option.rect);
}

void BandedDelegate::colourEditor(QWidget* editor, const QModelIndex& index) {
  QPalette palette = editor->palette();
  const QColor background = cellBackground(index);
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
    palette.setColor(role, background);
  }
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  editor->setPalette(palette);
  editor->setAutoFillBackground(true);
}

QComboBox* BandedDelegate::choiceEditor(QWidget* parent, const ChoiceList& list,
                                        const QModelIndex& index,
                                        std::function<void(const QModelIndex&, int)> store) const {
  auto* combo = new KeylessComboBox(parent);
  combo->setObjectName(QString::fromLatin1(list.name));
  for (std::string_view item : list.items) {
    combo->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  }
  colourEditor(combo, index);
  // A persistent index follows its cell when rows move and turns invalid when the row goes, so a
  // pick cannot land in another row.
  const QPersistentModelIndex cell(index);
  // This method is const, but emitting closeEditor needs a non-const object.
  auto* self = const_cast<BandedDelegate*>(this);
  // activated fires for a user's pick only, so setting the index in showChoice stores nothing.
  // With the combo as context, the connection ends with the editor.
  QObject::connect(combo, &QComboBox::activated, combo,
                   [self, combo, cell, store = std::move(store)](int picked) {
                     if (cell.isValid()) {
                       store(cell, picked);
                     }
                     emit self->closeEditor(combo, NoHint);
                   });
  return combo;
}

void BandedDelegate::showChoice(QComboBox* combo, std::optional<long> value) {
  const long v = value.value_or(0);
  // With three items, 2 selects the last one, while 3, -1 or no value selects the first.
  combo->setCurrentIndex(v >= 0 && v < combo->count() ? static_cast<int>(v) : 0);
}

}  // namespace zelvox::ui::grids
