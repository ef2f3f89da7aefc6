#pragma once

#include <QDialog>

namespace zelvox::ui {

// "Configurações": the program's modem, receiver and password settings.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsDialog(QWidget* parent = nullptr);

  // Set when the user has typed a new access password since the dialog opened.
  bool PasswordEdited = false;
};

}  // namespace zelvox::ui
