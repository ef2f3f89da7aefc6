#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

class QComboBox;

namespace zelvox::ui::grids {

// Background of a data row of the configuration grids: rows are counted from
// the header row 0, even rows light yellow, odd rows light blue.
QColor bandColour(int gridRow);

// Puts a cell editor over its cell: one pixel inside the cell's top-left
// corner, one pixel wider and taller than the cell.
void placeCellEditor(QWidget* editor, const QRect& cell);

// The choice list of a grid column: the editor's name and its items (UTF-8).
struct ChoiceList {
  const char* name;
  std::span<const std::string_view> items;
};

// Paints the cells of a grid in bands (the model's BackgroundRole, when it has
// one, wins), with black text (or the model's ForegroundRole) centred or at the
// left edge, and a one-pixel frame in the cell's background colour. Cell
// editors are placed one pixel inside the cell's top-left corner, one pixel
// wider and taller than the cell, on the cell's background colour.
class BandedDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit BandedDelegate(Qt::Alignment alignment, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  static QColor cellBackground(const QModelIndex& index);

 protected:
  // Gives an editor the background of its cell's row.
  static void colourEditor(QWidget* editor, const QModelIndex& index);
  // The choice editor of a cell: a keyless combo box over the list's items in the cell's
  // colours. Picking an item hands its index to `store` while the cell still exists, then
  // closes the editor; nothing else stores a value.
  QComboBox* choiceEditor(QWidget* parent, const ChoiceList& list, const QModelIndex& index,
                          std::function<void(const QModelIndex&, int)> store) const;
  // Shows a cell's number as the chosen item; the first item when it names none.
  static void showChoice(QComboBox* combo, std::optional<long> value);

 private:
  Qt::Alignment alignment_;
};

}  // namespace zelvox::ui::grids
