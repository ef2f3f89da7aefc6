#include "ui/session/zone_grid.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ui/cp1252.h"

namespace zelvox::ui::session {

namespace {
constexpr int kPitch = ZoneGrid::kCellSize + ZoneGrid::kLineWidth;
}

ZoneGrid::ZoneGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DrawGrid1"));
  setToolTip(fromUtf8("Clique para ativar/desativar bypass no setor"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(QFont(QStringLiteral("Arial")));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneGrid::setCellSource(CellSource source) {
  source_ = std::move(source);
  update();
}

QColor ZoneGrid::background() {
  return QColor(180, 180, 180);
}

QSize ZoneGrid::sizeHint() const {
  return {online::kZoneGridColumns * kPitch + kLineWidth,
          online::kZoneGridRows * kPitch + kLineWidth};
}

QRect ZoneGrid::cellRect(int column, int row) const {
  return {kLineWidth + column * kPitch, kLineWidth + row * kPitch, kCellSize, kCellSize};
}

QFont ZoneGrid::labelFont() const {
  QFont f = font();
  f.setPointSize(12);
  f.setBold(true);
  return f;
}

QRect ZoneGrid::labelRect(int column, int row, const QString& label) const {
  const QFontMetrics m(labelFont());
  const QRect cell = cellRect(column, row);
  return QRect(cell.topLeft(), QSize(m.horizontalAdvance(label), m.height())).intersected(cell);
}

void ZoneGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Mid));
  p.setFont(labelFont());
  for (int row = 0; row < online::kZoneGridRows; ++row) {
    for (int column = 0; column < online::kZoneGridColumns; ++column) {
      const QRect cell = cellRect(column, row);
      p.fillRect(cell, background());
      const online::ZoneCell z = source_ ? source_(column, row) : online::ZoneCell{};
      if (!z.painted || z.label.empty()) {
        continue;
      }
      const QString label = fromUtf8(z.label);
      const QRect box = labelRect(column, row, label);
      p.fillRect(box, z.highlighted ? QColor(Qt::black) : background());
      p.setPen(z.highlighted ? highlightText() : QColor(Qt::black));
      p.drawText(box, Qt::AlignLeft | Qt::AlignTop, label);
    }
  }
}

void ZoneGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int column = (at.x() - kLineWidth) / kPitch;
  const int row = (at.y() - kLineWidth) / kPitch;
  if (event->button() == Qt::LeftButton && at.x() >= kLineWidth && at.y() >= kLineWidth &&
      column < online::kZoneGridColumns && row < online::kZoneGridRows &&
      cellRect(column, row).contains(at)) {
    emit cellClicked(column, row);
  }
  QWidget::mousePressEvent(event);
}

}  // namespace zelvox::ui::session
