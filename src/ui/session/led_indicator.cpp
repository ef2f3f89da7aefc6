/*
 * Draws a shaded round light and supplies the name a screen reader speaks for it. setLit changes
 * the state, schedules a repaint and announces the new name; setCaption provides the words that
 * spokenName joins with the state.
 */
#include "ui/session/led_indicator.h"

#include <QAccessible>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace zelvox::ui::session {

LedIndicator::LedIndicator(QColor color, QWidget* parent) : QWidget(parent), color_(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedIndicator::setLit(bool lit) {
  if (lit != lit_) {
    lit_ = lit;
    update();
    tellName();
  }
}

void LedIndicator::setCaption(const QString& caption, const QString& litText,
                              const QString& offText) {
  caption_ = caption;
  litText_ = litText;
  offText_ = offText;
  tellName();
}

QString LedIndicator::spokenName() const {
  if (caption_.isEmpty()) {
    return {};
  }
  return caption_ + QStringLiteral(": ") + (lit_ ? litText_ : offText_);
}

void LedIndicator::tellName() {
  if (QAccessible::isActive()) {
    // The state is part of the spoken name, so switching the light is announced as a change of
    // name.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

QColor LedIndicator::shownColor() const {
  // A factor of 400 divides the brightness by four: a green of 200 becomes 50.
  return lit_ ? color_ : color_.darker(400);
}

void LedIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The margin leaves room for the outline: at 17 by 17 pixels the circle is 15 wide and starts at
  // 1.
  const qreal side = std::min(width(), height()) - 2.0;
  const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  // Flat centre with a light highlight near the top-left, so the light reads as round.
  QRadialGradient shade(r.center(), side / 2.0, r.topLeft() + QPointF(side * 0.3, side * 0.3));
  const QColor base = shownColor();
  shade.setColorAt(0.0, base.lighter(lit_ ? 160 : 130));
  shade.setColorAt(0.35, base);
  shade.setColorAt(1.0, base);
  p.setPen(QPen(palette().color(QPalette::Shadow), 1.0));
  p.setBrush(shade);
  p.drawEllipse(r);
}

}  // namespace zelvox::ui::session
