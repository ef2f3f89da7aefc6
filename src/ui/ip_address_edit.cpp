#include "ui/ip_address_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <array>

namespace zelvox::ui {

namespace {

// Dotted numbers of 0-255, each part optional while typing. Made once: every field shares the
// compiled pattern.
const QRegularExpression& typingPattern() {
  static const QRegularExpression pattern = [] {
    const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    return QRegularExpression(QStringLiteral("^(%1?\\.){0,3}%1?$").arg(octet));
  }();
  return pattern;
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(typingPattern(), this));
  setAddress(QStringLiteral("0.0.0.0"));
  connect(this, &QLineEdit::editingFinished, this, [this] { setAddress(text()); });
}

QString IpAddressEdit::normalized(const QString& text) {
  // The parts are the runs between single characters that are not ASCII digits; of each of
  // the first four, its first three digits count.
  std::array<int, 4> octets{};
  int part = 0;
  int digits = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      if (++part == 4) {
        break;
      }
      digits = 0;
    } else if (digits < 3) {
      octets[static_cast<std::size_t>(part)] =
          octets[static_cast<std::size_t>(part)] * 10 + (c.unicode() - u'0');
      ++digits;
    }
  }
  QString out;
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i > 0) {
      out += u'.';
    }
    out += QString::number(std::min(octets[i], 255));
  }
  return out;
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
