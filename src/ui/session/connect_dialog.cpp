/*
 * Asks for a route to the panel and a password, and returns both as a request. build creates the
 * controls once, on the first call that needs them; route, routeChanged and routeInput dereference
 * them and rely on it having run. The radio buttons are the only record of the route: route()
 * reads them, and routeChanged adapts the visible inputs and the connect button to it. The event
 * filter on the line edits screens typed characters and tracks the blinking cursors that hideEvent
 * has to stop.
 */
#include "ui/session/connect_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/form_helpers.h"
#include "ui/grids/cp1252.h"
#include "ui/ip_address_edit.h"
#include "ui/key_filters.h"
#include "ui/ui_accessibles.h"

namespace zelvox::ui::session {

namespace {

constexpr int kPasswordDigits = 6;
constexpr int kAccountLength = 4;

using form::named;

// The validator matches the whole text, so the patterns need no anchors. The parent owns the
// result.
QRegularExpressionValidator* pattern(const char* re, QObject* parent) {
  return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(re)), parent);
}

}  // namespace

PhoneKey phoneKeyVerdict(QChar typed) {
  const char16_t c = typed.unicode();
  // Backspace arrives as the character 0x08 and has to be accepted here, or the event filter would
  // swallow it and nothing could be deleted with it.
  if ((c >= u'0' && c <= u'9') || c == u',' || c == u'*' || c == u'#' || c == 0x08) {
    return PhoneKey::Accept;
  }
  if (c == u' ') {
    return PhoneKey::AsComma;
  }
  if (c == u'\r' || c == u'\n') {
    return PhoneKey::Confirm;
  }
  return PhoneKey::Refuse;
}

bool connectAccountAccepts(QChar typed) {
  return accountAccepts(typed);
}

// CustomizeWindowHint turns off the default title bar hints, so only the title and the close
// button are asked for.
ConnectDialog::ConnectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(fromUtf8("Conectar ao painel"));
  setModal(true);
}

// The controls are made when the dialog is first prepared or shown: most runs never open it.
void ConnectDialog::build() {
  // Button2_ is the last control member to be assigned, so a non-null value means the controls
  // exist. canConnect, reached through routeChanged at the end of this method, calls build again
  // and returns here.
  if (Button2_) {
    return;
  }
  RBConnectPhone_ = named(new QRadioButton(fromUtf8("Via linha telefônica")), "RBConnectPhone");
  RBConnectEthGPRS_ = named(new QRadioButton(fromUtf8("Via Ethernet/GPRS")), "RBConnectEthGPRS");
  RBConnectConta_ = named(new QRadioButton(fromUtf8("Conta")), "RBConnectConta");
  RBConnectIP_ = named(new QRadioButton(fromUtf8("Endereço IP")), "RBConnectIP");
  RBConnectHost_ = named(new QRadioButton(fromUtf8("Nome do domínio")), "RBConnectHost");
  LbPhone_ = named(new QLabel(fromUtf8("Número a chamar")), "LbPhone");
  Edit1_ = named(new QLineEdit, "Edit1");
  MEConnectConta_ = named(new QLineEdit, "MEConnectConta");
  JvIPAConnectIP_ = named(new IpAddressEdit, "JvIPAConnectIP");
  EdtHostName_ = named(new QLineEdit, "EdtHostName");
  MaskEdit1_ = named(new QLineEdit, "MaskEdit1");
  Button1_ = named(new QPushButton(fromUtf8("Conectar")), "Button1");
  Button2_ = named(new QPushButton(fromUtf8("Cancelar")), "Button2");

  // Two groups, because radio buttons with the same parent would otherwise all exclude one
  // another. One button of each level stays checked, for example Ethernet/GPRS together with
  // Conta.
  auto* medium = new QButtonGroup(this);
  medium->addButton(RBConnectPhone_);
  medium->addButton(RBConnectEthGPRS_);
  auto* tcpRoute = new QButtonGroup(this);
  tcpRoute->addButton(RBConnectConta_);
  tcpRoute->addButton(RBConnectIP_);
  tcpRoute->addButton(RBConnectHost_);
  // Checked before the toggled signals are connected, so the defaults run no handler on half-built
  // controls; routeChanged is called once by hand at the end.
  RBConnectEthGPRS_->setChecked(true);
  RBConnectConta_->setChecked(true);

  // The validators also cover pasted text, which the key filter lets through.
  Edit1_->setValidator(pattern("[0-9,*#]*", this));
  MEConnectConta_->setMaxLength(kAccountLength);
  MEConnectConta_->setValidator(pattern("[0-9B-Fb-f]{0,4}", this));
  EdtHostName_->setMaxLength(255);
  MaskEdit1_->setMaxLength(kPasswordDigits);
  MaskEdit1_->setValidator(pattern("[0-9]{0,6}", this));
  MaskEdit1_->setEchoMode(QLineEdit::Password);
  MaskEdit1_->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));  // '#'
  // The cast gives the braced list a single element type; with mixed pointer types it could not be
  // deduced.
  for (QLineEdit* e : {Edit1_, MEConnectConta_, static_cast<QLineEdit*>(JvIPAConnectIP_),
                       EdtHostName_, MaskEdit1_}) {
    e->installEventFilter(this);
  }

  auto* routes = new QGridLayout;
  routes->addWidget(RBConnectPhone_, 0, 0, 1, 3);
  routes->addWidget(LbPhone_, 1, 1);
  routes->addWidget(Edit1_, 1, 2);
  routes->addWidget(RBConnectEthGPRS_, 2, 0, 1, 3);
  routes->addWidget(RBConnectConta_, 3, 1);
  routes->addWidget(MEConnectConta_, 3, 2);
  routes->addWidget(RBConnectIP_, 4, 1);
  routes->addWidget(JvIPAConnectIP_, 4, 2);
  routes->addWidget(RBConnectHost_, 5, 1);
  routes->addWidget(EdtHostName_, 5, 2);
  routes->setColumnMinimumWidth(0, 16);
  routes->setColumnStretch(2, 1);
  auto* password = new QHBoxLayout;
  password->addWidget(named(new QLabel(fromUtf8("Senha")), "LbPassword"));
  password->addWidget(MaskEdit1_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1_);
  buttons->addWidget(Button2_);
  auto* v = new QVBoxLayout(this);
  v->addLayout(routes);
  v->addLayout(password);
  v->addStretch(1);
  v->addLayout(buttons);

  Button1_->setDefault(true);
  Button1_->setAutoDefault(true);
  // Push buttons in a dialog are auto-default, so a focused cancel button would take over the
  // Enter key. Switched off, Enter stays with Button1_.
  Button2_->setAutoDefault(false);
  connect(Button1_, &QPushButton::clicked, this, [this] {
    // Asked again here, so that accepting depends on the inputs themselves and not on the button's
    // enabled state being current.
    if (canConnect()) {
      accept();
    }
  });
  connect(Button2_, &QPushButton::clicked, this, &QDialog::reject);
  // Switching within a group toggles two buttons, so routeChanged runs twice. It recomputes
  // everything from the radio buttons, so the second run changes nothing.
  for (QRadioButton* b :
       {RBConnectPhone_, RBConnectEthGPRS_, RBConnectConta_, RBConnectIP_, RBConnectHost_}) {
    connect(b, &QRadioButton::toggled, this, [this] { routeChanged(); });
  }
  for (QLineEdit* e : {Edit1_, MEConnectConta_, static_cast<QLineEdit*>(JvIPAConnectIP_),
                       EdtHostName_, MaskEdit1_}) {
    connect(e, &QLineEdit::textChanged, this, [this] { Button1_->setEnabled(canConnect()); });
  }
  routeChanged();
  nameControlsByTheirLabels(this);
}

// The phone button is tested first because the three network buttons keep their check while the
// phone is chosen: with phone and IP both checked, the answer is Phone. Account is what remains
// when no other test matches.
link::ConnectRoute ConnectDialog::route() const {
  if (RBConnectPhone_->isChecked()) {
    return link::ConnectRoute::Phone;
  }
  if (RBConnectIP_->isChecked()) {
    return link::ConnectRoute::Address;
  }
  if (RBConnectHost_->isChecked()) {
    return link::ConnectRoute::HostName;
  }
  return link::ConnectRoute::Account;
}

void ConnectDialog::routeChanged() {
  const link::ConnectRoute r = route();
  const bool phone = r == link::ConnectRoute::Phone;
  LbPhone_->setVisible(phone);
  Edit1_->setVisible(phone);
  // Disabled but not unchecked, so going back to Ethernet/GPRS finds the earlier network choice
  // again.
  for (QRadioButton* b : {RBConnectConta_, RBConnectIP_, RBConnectHost_}) {
    b->setEnabled(!phone);
  }
  MEConnectConta_->setVisible(r == link::ConnectRoute::Account);
  JvIPAConnectIP_->setVisible(r == link::ConnectRoute::Address);
  EdtHostName_->setVisible(r == link::ConnectRoute::HostName);
  Button1_->setEnabled(canConnect());
}

// Both show() and exec() come through here, so the controls and their layout exist before QDialog
// sizes and shows the window. Hiding a dialog that was never built creates nothing.
void ConnectDialog::setVisible(bool visible) {
  if (visible) {
    build();
  }
  QDialog::setVisible(visible);
}

// Sets the route and the password only. Number, account, address and host name keep what they held
// at the last showing.
void ConnectDialog::prepare(const link::ConnectDialogSetup& setup) {
  build();
  RBConnectPhone_->setEnabled(setup.modemReady);
  link::ConnectRoute r = setup.route;
  // A phone route without a ready modem would select a disabled button, so it falls back to
  // Account.
  if (r == link::ConnectRoute::Phone && !setup.modemReady) {
    r = link::ConnectRoute::Account;
  }
  switch (r) {
    case link::ConnectRoute::Phone:
      RBConnectPhone_->setChecked(true);
      break;
    case link::ConnectRoute::Account:
      // The medium has to be switched as well: route() tests the phone button first, and a check
      // left there would hide the network choice.
      RBConnectEthGPRS_->setChecked(true);
      RBConnectConta_->setChecked(true);
      break;
    case link::ConnectRoute::Address:
      RBConnectEthGPRS_->setChecked(true);
      RBConnectIP_->setChecked(true);
      break;
    case link::ConnectRoute::HostName:
      RBConnectEthGPRS_->setChecked(true);
      RBConnectHost_->setChecked(true);
      break;
  }
  MaskEdit1_->setText(QString::fromStdString(setup.password));
  // Called explicitly because setChecked on a button that is already checked emits no toggled
  // signal.
  routeChanged();
}

QWidget* ConnectDialog::routeInput() const {
  switch (route()) {
    case link::ConnectRoute::Phone:
      return Edit1_;
    case link::ConnectRoute::Address:
      return JvIPAConnectIP_;
    case link::ConnectRoute::HostName:
      return EdtHostName_;
    case link::ConnectRoute::Account:
      break;
  }
  return MEConnectConta_;
}

void ConnectDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog opens on the chosen route's input, ready to be typed over; Enter connects.
  QWidget* input = routeInput();
  input->setFocus(Qt::ActiveWindowFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(input)) {
    edit->selectAll();
  }
}

void ConnectDialog::hideEvent(QHideEvent* event) {
  // A line edit's cursor blinks (a timer waking the program twice a second) from its focus-in
  // to its focus-out. QDialog hands its focus input a focus-in as it shows, before the window
  // is active, and a window that closes before the desktop activated it gets no focus-out;
  // nor does the input holding the focus where nothing deactivates a hidden window (no window
  // manager). The dialog ends both as it closes and keeps no focus input for a late
  // activation to restore; showing it again focuses the route input anew.
  if (QWidget* focused = focusWidget()) {
    focused->clearFocus();
  }
  // The loop ends only because eventFilter takes the edit out of blinking_ on FocusOut. If that
  // removal were dropped, front() would return the same edit forever.
  while (!blinking_.isEmpty()) {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(blinking_.front(), &out);  // the filter takes it off the list
  }
  QDialog::hideEvent(event);
}

bool ConnectDialog::canConnect() const {
  const_cast<ConnectDialog*>(this)->build();  // the controls are what is asked about
  // Only the length is tested, so 12345 fails and 123456 passes; keeping the text to digits is the
  // validator's part.
  if (MaskEdit1_->text().size() != kPasswordDigits) {
    return false;
  }
  switch (route()) {
    case link::ConnectRoute::Phone:
      return !Edit1_->text().isEmpty();
    case link::ConnectRoute::Account:
      return !MEConnectConta_->text().isEmpty();
    case link::ConnectRoute::Address:
      // This route adds no condition of its own, so the password length alone decides.
      return true;
    case link::ConnectRoute::HostName:
      return !EdtHostName_->text().trimmed().isEmpty();
  }
  return false;
}

link::ConnectRequest ConnectDialog::request() const {
  const_cast<ConnectDialog*>(this)->build();
  link::ConnectRequest r;
  r.route = route();
  // The inputs of the other routes are copied too, hidden or not, so the receiver of the request
  // has to go by its route to know which one counts.
  r.phoneNumber = Edit1_->text().toStdString();
  r.account = MEConnectConta_->text().toStdString();
  r.address = JvIPAConnectIP_->address().toStdString();
  r.hostName = EdtHostName_->text().trimmed().toStdString();
  r.password = MaskEdit1_->text().toStdString();
  return r;
}

std::optional<link::ConnectRequest> ConnectDialog::ask(const link::ConnectDialogSetup& setup) {
  prepare(setup);
  // exec() blocks until the dialog closes. The controls outlive the hidden window, so request()
  // can still read them afterwards.
  if (exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return request();
}

// Returning true consumes the event; false hands it on to the line edit.
bool ConnectDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    auto* edit = static_cast<QLineEdit*>(watched);  // the filter watches line edits only
    // Removed on either event and added back only for a focus-in, so a repeated focus-in cannot
    // list an edit twice.
    blinking_.removeAll(edit);
    if (event->type() == QEvent::FocusIn) {
      if (!isVisible()) {
        return true;  // a closed dialog activated late (no window manager): no blinking
      }
      blinking_.append(edit);
    }
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) {
    return QDialog::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const QString typed = key->text();
  const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  // Tab and Escape do carry a character of their own, so the length test below would not let them
  // by. Without this the phone field would refuse them, and they could neither move the focus nor
  // close the dialog.
  const bool leaves =
      key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape;
  if (typed.size() != 1 || shortcut || leaves) {
    return QDialog::eventFilter(watched, event);  // navigation keys, copy and paste
  }
  if (watched == Edit1_) {
    switch (phoneKeyVerdict(typed.front())) {
      case PhoneKey::Accept:
        return false;
      case PhoneKey::AsComma:
        // Stands in for the typed space and, like ordinary typing, replaces a selection.
        Edit1_->insert(QStringLiteral(","));
        return true;
      case PhoneKey::Confirm:
        // click() does nothing on a disabled button, so Enter with incomplete inputs is consumed
        // without effect.
        Button1_->click();
        return true;
      case PhoneKey::Refuse:
        return true;
    }
  }
  if (watched == MEConnectConta_) {
    const QChar c = typed.front();
    const bool control = c.unicode() < 0x20;  // Backspace, Enter
    // Consumes only printable characters that the account rule rejects; control characters go on
    // to the edit, so deleting and confirming still work.
    return !control && !connectAccountAccepts(c);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zelvox::ui::session
