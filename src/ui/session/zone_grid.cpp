/*
 * Draws the zone cells and reports clicks on them, working from a stored copy of what each cell
 * shows. refresh() compares the source's answers with that copy, marks labels whose text changed
 * and schedules repaints of the changed cells. paintEvent() first lays out the marked labels, then
 * draws from the copy without asking the source. A change in the source is therefore not seen
 * until refresh() runs.
 */
#include "ui/session/zone_grid.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <optional>

#include "ui/grids/cp1252.h"

namespace zelvox::ui::session {

namespace {

// Distance from one cell to the next: 25 + 1 = 26 pixels.
constexpr int kPitch = ZoneGrid::kCellSize + ZoneGrid::kLineWidth;

// Only size and weight are forced; the family and the rest follow the widget's font.
QFont labelFontOf(const QFont& widgetFont) {
  QFont f = widgetFont;
  f.setPointSize(12);
  f.setBold(true);
  return f;
}

}  // namespace

ZoneGrid::ZoneGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DrawGrid1"));
  setToolTip(fromUtf8("Clique para ativar/desativar bypass no setor"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(QFont(QStringLiteral("Arial")));
  labelFont_ = labelFontOf(font());
  // Qt no longer clears the background, so paintEvent must cover the whole dirty area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneGrid::setCellSource(CellSource source) {
  source_ = std::move(source);
  refresh();
}

QString ZoneGrid::cellName(int column, int row) const {
  return names_ ? names_(column, row) : QString();
}

void ZoneGrid::refresh() {
  if (QAccessible::isActive()) {
    // Only while a screen reader listens: the zones whose state changed.
    for (int zone = 0; zone < kZones; ++zone) {
      QString name = cellName(columnOf(zone), rowOf(zone));
      // Names are stored only while a reader is active, so the first refresh after one starts
      // reports every name that differs from the last one told, or from empty.
      QString& told = spoken_[static_cast<std::size_t>(zone)];
      if (name != told) {
        told = std::move(name);
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(zone);
        QAccessible::updateAccessibility(&event);
      }
    }
  }
  for (int row = 0; row < online::kZoneGridRows; ++row) {
    for (int column = 0; column < online::kZoneGridColumns; ++column) {
      Shown& s = shown_[static_cast<std::size_t>(indexOf(column, row))];
      // Without a source each cell falls back to a default ZoneCell.
      online::ZoneCell now = source_ ? source_(column, row) : online::ZoneCell{};
      if (now == s.cell) {
        continue;
      }
      // A change of highlight or of the painted flag alone keeps the layout, since neither affects
      // the label's size.
      if (now.label != s.cell.label) {
        s.laidOut = false;  // laid out when next painted
      }
      s.cell = std::move(now);
      update(cellRect(column, row));
    }
  }
}

// Covers all pending cells, not just those about to be painted. The metrics are built only if one
// is found, so a repaint with no new label costs no measuring.
void ZoneGrid::layOutPending() {
  std::optional<QFontMetrics> metrics;  // made for the first label to lay out
  for (int row = 0; row < online::kZoneGridRows; ++row) {
    for (int column = 0; column < online::kZoneGridColumns; ++column) {
      if (shown_[static_cast<std::size_t>(indexOf(column, row))].laidOut) {
        continue;
      }
      if (!metrics) {
        metrics.emplace(labelFont_);
      }
      layOut(column, row, *metrics);
    }
  }
}

const online::ZoneCell& ZoneGrid::shownCell(int column, int row) const {
  return shown_[static_cast<std::size_t>(indexOf(column, row))].cell;
}

void ZoneGrid::layOut(int column, int row, const QFontMetrics& metrics) {
  Shown& s = shown_[static_cast<std::size_t>(indexOf(column, row))];
  // Set before the early return so that an empty label also counts as laid out.
  s.laidOut = true;
  if (s.cell.label.empty()) {
    s.label = QStaticText();
    s.box = QRect();
    s.clipped = false;
    return;
  }
  const QString label = fromUtf8(s.cell.label);
  s.label.setText(label);
  s.label.setTextFormat(Qt::PlainText);
  const QRect cell = cellRect(column, row);
  const QRect natural(cell.topLeft(), QSize(metrics.horizontalAdvance(label), metrics.height()));
  // The box starts at the cell's top left and is cut to the cell: a text 30 wide and 19 high gives
  // a 25 x 19 box and sets clipped.
  s.box = natural.intersected(cell);
  s.clipped = s.box != natural;
}

void ZoneGrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    labelFont_ = labelFontOf(font());
    for (Shown& s : shown_) {
      s.laidOut = false;
    }
    // Label boxes may grow or shrink with the font, so the whole grid is repainted.
    update();
  }
  QWidget::changeEvent(event);
}

QColor ZoneGrid::background() {
  return QColor(180, 180, 180);
}

QSize ZoneGrid::sizeHint() const {
  // The extra line closes the right and bottom edges: 10 * 26 + 1 = 261 wide, 5 * 26 + 1 = 131
  // high.
  return {online::kZoneGridColumns * kPitch + kLineWidth,
          online::kZoneGridRows * kPitch + kLineWidth};
}

QRect ZoneGrid::cellRect(int column, int row) const {
  // Column 3, row 2 starts at x = 1 + 3 * 26 = 79, y = 1 + 2 * 26 = 53.
  return {kLineWidth + column * kPitch, kLineWidth + row * kPitch, kCellSize, kCellSize};
}

QRect ZoneGrid::labelRect(int column, int row, const QString& label) const {
  const QFontMetrics m(labelFont_);
  const QRect cell = cellRect(column, row);
  return QRect(cell.topLeft(), QSize(m.horizontalAdvance(label), m.height())).intersected(cell);
}

// Relies on paintEvent having laid out the labels and set the painter's font.
void ZoneGrid::paintCell(QPainter& p, int column, int row) const {
  const Shown& s = shown_[static_cast<std::size_t>(indexOf(column, row))];
  p.fillRect(cellRect(column, row), background());
  if (!s.cell.painted || s.cell.label.empty()) {
    return;
  }
  p.fillRect(s.box, s.cell.highlighted ? QColor(Qt::black) : background());
  p.setPen(s.cell.highlighted ? highlightText() : QColor(Qt::black));
  if (s.clipped) {
    // Saved and restored so that the clip does not carry over to the next cell.
    p.save();
    p.setClipRect(s.box, Qt::IntersectClip);
    p.drawStaticText(s.box.topLeft(), s.label);
    p.restore();
  } else {
    p.drawStaticText(s.box.topLeft(), s.label);
  }
}

void ZoneGrid::paintEvent(QPaintEvent* event) {
  layOutPending();
  QPainter p(this);
  const QRect dirty = event->rect();
  // The grid lines are not drawn as such: they are this fill showing between the cells painted
  // over it.
  p.fillRect(dirty, palette().color(QPalette::Mid));
  p.setFont(labelFont_);
  for (int row = 0; row < online::kZoneGridRows; ++row) {
    for (int column = 0; column < online::kZoneGridColumns; ++column) {
      if (dirty.intersects(cellRect(column, row))) {
        paintCell(p, column, row);
      }
    }
  }
}

void ZoneGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int column = (at.x() - kLineWidth) / kPitch;
  const int row = (at.y() - kLineWidth) / kPitch;
  // The lower bounds are needed because division truncates toward zero: x = 0 gives (0 - 1) / 26 =
  // 0, which would pass for column 0. The contains() test drops clicks on a line: x = 26 also
  // gives column 0, whose cell ends at 25.
  if (event->button() == Qt::LeftButton && at.x() >= kLineWidth && at.y() >= kLineWidth &&
      column < online::kZoneGridColumns && row < online::kZoneGridRows &&
      cellRect(column, row).contains(at)) {
    emit cellClicked(column, row);
  }
  QWidget::mousePressEvent(event);
}

}  // namespace zelvox::ui::session
