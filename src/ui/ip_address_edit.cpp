#include "ui/ip_address_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

#include <algorithm>

namespace zelvox::ui {

IpAddressEdit::IpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^(%1?\\.){0,3}%1?$").arg(octet)), this));
  setAddress(QStringLiteral("0.0.0.0"));
  connect(this, &QLineEdit::editingFinished, this, [this] { setAddress(text()); });
}

QString IpAddressEdit::normalized(const QString& text) {
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("[^0-9]")));
  QStringList octets;
  for (int i = 0; i < 4; ++i) {
    const int v = i < parts.size() ? parts[i].left(3).toInt() : 0;
    octets << QString::number(std::clamp(v, 0, 255));
  }
  return octets.join(u'.');
}

QString IpAddressEdit::address() const {
  return normalized(text());
}

void IpAddressEdit::setAddress(const QString& dotted) {
  const QString n = normalized(dotted);
  if (n != text()) {
    setText(n);
  }
}

void IpAddressEdit::focusOutEvent(QFocusEvent* event) {
  setAddress(text());
  QLineEdit::focusOutEvent(event);
}

}  // namespace zelvox::ui
