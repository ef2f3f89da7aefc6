#pragma once

#include <QDialog>

namespace zelvox::ui {

// "Conectar ao painel": the route to the panel (telephone, receiver account,
// IP address or host name) and the access password.
class ConnectDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConnectDialog(QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
