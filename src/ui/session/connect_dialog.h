#pragma once

#include <QDialog>

#include <optional>

#include "link/engine/link_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvox::ui {
class IpAddressEdit;
}

namespace zelvox::ui::session {

// What the phone number field does with one typed character.
enum class PhoneKey { Accept, AsComma, Confirm, Refuse };

// The typing rules of the connect dialog, as pure decisions.
// Phone number: digits, ",", "*", "#" and Backspace; a space becomes ","; Enter confirms.
PhoneKey phoneKeyVerdict(QChar typed);
// Account at the receiver: 0-9, B-F and b-f (an account digit cannot be A).
bool connectAccountAccepts(QChar typed);

// "Conectar ao painel" (TForm3): the route to the panel and the access password.
class ConnectDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConnectDialog(QWidget* parent = nullptr);

  // Prepares the dialog for the next showing: the password, the route chosen last, and the
  // phone route only while the modem is ready.
  void prepare(const link::ConnectDialogSetup& setup);
  // The route and its input as chosen now.
  link::ConnectRequest request() const;

  // Shows the dialog modally; the request when it was confirmed with "Conectar".
  std::optional<link::ConnectRequest> ask(const link::ConnectDialogSetup& setup);

  // The password field holds six digits and the chosen route's input is filled in.
  bool canConnect() const;

  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void build();
  void routeChanged();
  // The input of the chosen route (number, account, address or host name).
  QWidget* routeInput() const;
  link::ConnectRoute route() const;

  // Made by build(), when the dialog is first prepared or shown.
  QRadioButton* RBConnectPhone_ = nullptr;
  QRadioButton* RBConnectEthGPRS_ = nullptr;
  QRadioButton* RBConnectConta_ = nullptr;
  QRadioButton* RBConnectIP_ = nullptr;
  QRadioButton* RBConnectHost_ = nullptr;
  QLabel* LbPhone_ = nullptr;
  QLineEdit* Edit1_ = nullptr;
  QLineEdit* MEConnectConta_ = nullptr;
  IpAddressEdit* JvIPAConnectIP_ = nullptr;
  QLineEdit* EdtHostName_ = nullptr;
  QLineEdit* MaskEdit1_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QPushButton* Button2_ = nullptr;
  // The inputs that were handed a focus-in and no focus-out since: their cursor blinks.
  QList<QLineEdit*> blinking_;
};

}  // namespace zelvox::ui::session
