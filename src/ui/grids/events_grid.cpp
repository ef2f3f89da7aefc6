/*
 * Presents decoded events in a read-only table. The constructor sets the headers, fits the columns
 * to sample texts and shows empty rows; showEvents then replaces the contents from a buffer. Both
 * end scrolled to the bottom, and resizeEvent preserves that position when the size changes.
 */
#include "ui/grids/events_grid.h"

#include <QHeaderView>
#include <QScrollBar>

#include "events/event_rows.h"
#include "ui/grids/banded_delegate.h"
#include "ui/grids/cp1252.h"

namespace zelvox::ui::grids {

EventsGrid::EventsGrid(QWidget* parent) : GridBehaviour<QTableWidget>(parent) {
  setObjectName(QStringLiteral("EventsGrid"));
  setItemDelegate(new BandedDelegate(Qt::AlignCenter, this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setKeysIgnored(true);
  setShowGrid(true);
  setColumnCount(6);
  QStringList labels;
  for (const std::string& h : events::eventsGridHeaders()) {
    labels << fromCp1252(h);
  }
  setHorizontalHeaderLabels(labels);
  // Row numbers up to 256, dates "dd/mm/aaaa - hh:mm:ss", every event's description, zone
  // or user numbers up to 1599.
  const QString date = QStringLiteral("00/00/0000 - 00:00:00");
  QStringList descriptions;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    descriptions << fromCp1252(events::eventDescription(static_cast<std::uint8_t>(code)));
  }
  // Each text is measured again on every refit, so repeated descriptions would only cost time.
  descriptions.removeDuplicates();
  setColumnFits({{45, {QStringLiteral("000")}},
                 {150, {date}},
                 {264, descriptions},
                 {81, {QStringLiteral("0000")}},
                 {52, {QStringLiteral("00")}},
                 {54, {QStringLiteral("00")}}});
  horizontalHeader()->setStretchLastSection(true);
  // Until the first download or open: the headers over empty rows, scrolled to the end
  // with the last row current.
  setRowCount(static_cast<int>(events::EventBuffer::kSlots));
  setCurrentCell(rowCount() - 1, 0);
  scrollToBottom();
}

void EventsGrid::showEvents(const events::EventBuffer& buffer, std::uint8_t panelFirmware) {
  const auto rows = events::ShowEvents(buffer, panelFirmware);
  // The rows must exist before setItem is called, as it does not place items outside the table.
  setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
      auto* item = new QTableWidgetItem(fromCp1252(rows[r].cells[c]));
      if (rows[r].EventRowMarked) {
        // BandedDelegate reads this as the foreground role; items without it are drawn in black.
        item->setForeground(Qt::red);
      }
      setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  scrollToBottom();
}

void EventsGrid::resizeEvent(QResizeEvent* event) {
  const QScrollBar* bar = verticalScrollBar();
  // The position is read before the base class handles the resize, which can change the scroll
  // range. A list short enough to need no scrolling also counts as being at the end.
  const bool atNewest = bar->value() == bar->maximum();
  GridBehaviour<QTableWidget>::resizeEvent(event);
  if (atNewest) {
    scrollToBottom();
  }
}

}  // namespace zelvox::ui::grids
