#pragma once

#include <QLineEdit>

namespace zelvox::ui {

// A four-octet IPv4 address field. Typing is limited to dotted numbers of
// 0-255; leaving the field completes it to four numbers (missing ones as 0),
// so the field always holds a whole address.
class IpAddressEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit IpAddressEdit(QWidget* parent = nullptr);

  // The address as four dotted decimal numbers.
  QString address() const;
  void setAddress(const QString& dotted);

  // Four numbers 0-255 from any dotted text; missing or empty parts are 0.
  static QString normalized(const QString& text);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace zelvox::ui
