#pragma once

#include <QStringList>

#include <span>
#include <string_view>

class QTableView;

namespace zelvox::ui::grids {

// What a grid column must show in full: its width in the layout (the least it gets), the
// widest texts its cells hold, and whether those are the items of a choice editor opened
// over the cell (which needs room for the list's arrow as well).
struct ColumnFit {
  int layoutWidth = 0;
  QStringList texts;
  bool choice = false;
};

// The texts of a choice list's items (UTF-8).
QStringList itemTexts(std::span<const std::string_view> items);

// Sets every column to its layout width, widened where the grid's font needs more room for
// the column's header or its texts. Returns the sum of the widths of the shown columns.
int fitColumnWidths(QTableView& view, std::span<const ColumnFit> fits);

}  // namespace zelvox::ui::grids
