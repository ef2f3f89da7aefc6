#pragma once

#include <QDialog>

namespace zelvox::ui {

// The question asked when the main window closes while a session is open.
// Accepted ("Sim") means: end the session and close.
class DisconnectDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DisconnectDialog(QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
