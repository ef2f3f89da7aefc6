#pragma once

#include <QTableWidget>

#include <cstdint>

#include "events/event_buffer.h"
#include "ui/grids/grid_behaviour.h"

namespace zelvox::ui::grids {

// The "Eventos" grid, `EventsGrid`: the 256 decoded events, oldest first, the
// newest in the last row. Read only; the keyboard does nothing in it and the
// wheel scrolls one row. Marked events are drawn in red (an item's foreground).
class EventsGrid : public GridBehaviour<QTableWidget> {
  Q_OBJECT

 public:
  explicit EventsGrid(QWidget* parent = nullptr);

  // ShowEvents: fills the rows from the buffer and scrolls to the newest event.
  void showEvents(const events::EventBuffer& buffer, std::uint8_t panelFirmware);

 protected:
  // A list scrolled to the newest event stays there when the grid changes size
  // (it is filled before its page is first shown).
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zelvox::ui::grids
