/*
 * Widens grid columns from their layout width until header and contents fit the view's current
 * font. GridBehaviour runs it again after font, style or header changes and can derive the grid's
 * minimum width from the returned sum. No measurement outlives a call.
 */
#include "ui/grids/column_fit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {

QStringList itemTexts(std::span<const std::string_view> items) {
  QStringList texts;
  for (std::string_view item : items) {
    texts << fromUtf8(item);
  }
  return texts;
}

int fitColumnWidths(QTableView& view, std::span<const ColumnFit> fits) {
  const QFontMetrics metrics(view.font());
  // The cell's text margins of the item delegate and its one-pixel frame, on both sides.
  const int padding = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 3);
  QHeaderView* header = view.horizontalHeader();
  // A choice editor's width, measured once for each list of items (columns often share one).
  std::vector<std::pair<QStringList, int>> choiceWidths;
  auto choiceWidth = [&view, &choiceWidths](const QStringList& texts) {
    for (const auto& [items, width] : choiceWidths) {
      if (items == texts) {
        return width;
      }
    }
    // The size hint of this unshown combo box already includes its arrow and frame, so choice
    // columns add no padding.
    QComboBox probe;
    probe.setFont(view.font());
    probe.addItems(texts);
    choiceWidths.emplace_back(texts, probe.sizeHint().width());
    return choiceWidths.back().second;
  };
  int total = 0;
  for (int c = 0; c < static_cast<int>(fits.size()) && c < header->count(); ++c) {
    const ColumnFit& fit = fits[static_cast<std::size_t>(c)];
    int width = fit.layoutWidth;
    // A zero width stays zero, whatever the header needs. Otherwise the largest need wins: layout
    // 40, header 52 and a 45-pixel text with padding 10 give 55.
    if (width > 0) {
      width = std::max(width, header->sectionSizeHint(c));
      if (fit.choice) {
        width = std::max(width, choiceWidth(fit.texts));
      } else {
        for (const QString& text : fit.texts) {
          width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
      }
    }
    view.setColumnWidth(c, width);
    // Hidden columns are sized too but add nothing to the sum.
    if (!view.isColumnHidden(c)) {
      total += width;
    }
  }
  return total;
}

}  // namespace zelvox::ui::grids
