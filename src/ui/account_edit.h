#pragma once

#include <QLineEdit>

namespace zelvox::ui {

// A four-position monitoring account field. Positions left empty show and
// read as '0'. Only the digits 0-9 and B-F (either case) can be typed; the
// upper-case variant turns typed letters into capitals.
class AccountEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum class LetterCase { Upper, AsTyped };

  explicit AccountEdit(LetterCase letterCase, QWidget* parent = nullptr);

  // The four characters shown, empty positions as '0'.
  QString account() const { return displayText(); }
  void setAccount(const QString& text) { setText(text); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zelvox::ui
