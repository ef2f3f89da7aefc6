/*
 * Paints a transfer's progress as a coloured bar with a centred percentage and tells assistive
 * technology when the value moves. setProgress stores the pair and schedules a repaint; paintEvent
 * later derives bar and text from the stored pair through static helpers that hold no state.
 */
#include "ui/progress_panel.h"

#include <QAccessible>
#include <QPainter>

namespace zelvox::ui {

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatusBarPanel1"));
}

void ProgressPanel::setProgress(int bytes, int total) {
  if (bytes == bytes_ && total == total_) {
    return;
  }
  // Taken before the fields are overwritten, so an event goes out only when the whole percentage
  // moves: 10 to 11 of 1000 stays at 1 and announces nothing.
  const int before = percent(bytes_, total_);
  bytes_ = bytes;
  total_ = total;
  update();
  if (QAccessible::isActive() && percent(bytes_, total_) != before) {
    QAccessibleValueChangeEvent event(this, percent(bytes_, total_));
    QAccessible::updateAccessibility(&event);
  }
}

int ProgressPanel::percent(int bytes, int total) {
  if (total <= 0) {
    return 0;
  }
  // Widened before multiplying, since 30,000,000 times 100 no longer fits a 32-bit int.
  return static_cast<int>(static_cast<long long>(bytes) * 100 / total);
}

int ProgressPanel::fillWidth(int bytes, int total, int width) {
  if (total <= 0) {
    return 0;
  }
  return static_cast<int>(static_cast<long long>(bytes) * width / total);
}

QString ProgressPanel::percentText(int bytes, int total) {
  if (total <= 0) {
    return {};
  }
  return QString::number(percent(bytes, total)) + u'%';
}

void ProgressPanel::paintEvent(QPaintEvent*) {
  if (total_ <= 0) {
    return;
  }
  QPainter p(this);
  p.fillRect(QRect(0, 0, fillWidth(bytes_, total_, width()), height()), QColor(0, 255, 0));
  p.setPen(Qt::black);
  p.drawText(rect(), Qt::AlignCenter, percentText(bytes_, total_));
}

}  // namespace zelvox::ui
