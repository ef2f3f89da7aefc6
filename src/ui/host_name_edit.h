#pragma once

#include <QLineEdit>

namespace zelvox::ui {

// A server host-name field: at most 40 characters, and no character above
// code 126 can be typed, pasted or dropped in (the panel resolves plain ASCII
// names only).
class HostNameEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 40;

  explicit HostNameEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Drops what the user put in (a paste, a drop) that no key could have typed.
  void dropRefusedCharacters();
};

}  // namespace zelvox::ui
