/*
 * Shows the modem, receiver and panel password settings and writes them back to the settings file.
 * Controls are built on the first opening, then filled from the file at each show; pressing OK
 * loads the file again, lays the dialog's values over it and saves. Access to the session, the
 * port list and the messages goes through the host's callbacks, most of which may be left unset.
 * The signal choices matter: some handlers answer only the user, while others also run when the
 * code fills a control.
 */
#include "ui/session/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

#include "settings/settings_file.h"
#include "ui/form_helpers.h"
#include "ui/grids/cp1252.h"
#include "ui/ip_address_edit.h"
#include "ui/ui_accessibles.h"

namespace zelvox::ui::session {

namespace {

// The position in this table is what the settings file stores as the modem model, so "2" means
// "USRobotics 1". Reordering or inserting entries would make existing files select another model.
// Entry 0 must stay the custom one, because the edit handlers select index 0 for a string typed by
// hand.
constexpr std::array<ModemModelEntry, 9> kModemModels{{
    {"Personalizado", ""},
    {"Padrão", "ATQ0V1E0S7=180"},
    {"USRobotics 1", "ATE0B0S0=1S7=180"},
    {"USRobotics 2", "ATV1E1S27=1B0&G0&N1&U1S0=1S7=180"},
    {"Motorola SM56 1", "ATS7=180+MS=V21,0,300,300,300,300"},
    {"Motorola SM56 2", "AT*MM1*LS1S0=1%C0\\Q0&I15M1L3S7=180"},
    {"Lucent/Agere 1", "AT&K0B15S0=1S37=3S7=180"},
    {"Lucent/Agere 2", "AT&K0S0=1S7=180+MS=V21,0,300,300,300,300"},
    {"Conexant", "ATV1E1S0=1S7=180"},
}};

constexpr int kPasswordDigits = 6;
const QString kPasswordReset = QStringLiteral("000000");

using form::named;

// Marks a place of a password field that holds no digit (emptied with Delete or Backspace).
constexpr char16_t kPasswordBlank = u'_';

// Six digit places; a typed digit replaces the one at the cursor, wherever the user clicked.
QLineEdit* passwordField(const char* name) {
  auto* e = named(new QLineEdit, name);
  // The mask takes digits only and marks an empty place with the blank character, which
  // passwordOf() later turns into "0".
  e->setInputMask(QStringLiteral("999999;") + QChar(kPasswordBlank));
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));  // '#'
  return e;
}

}  // namespace

std::span<const ModemModelEntry> ModemModels() {
  // The span points at a table with static storage, so callers may keep it.
  return kModemModels;
}

SettingsDialog::SettingsDialog(settings::SettingsFile& file, SettingsDialogHost host,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      file_(file),
      host_(std::move(host)) {
  setObjectName(QStringLiteral("TForm2"));
  setWindowTitle(fromUtf8("Configurações"));
  setModal(true);
}

// The controls are made when the dialog is first opened: most runs never open it.
void SettingsDialog::build() {
  // Button2_ doubles as the sign that the controls exist, so calling this from setVisible(),
  // FormShow() and Button2Click() builds them once.
  if (Button2_) {
    return;
  }
  CBModemDisabled_ = named(new QCheckBox(fromUtf8("Desabilitar modem")), "CBModemDisabled");
  LbPort_ = named(new QLabel(fromUtf8("Porta")), "LbPort");
  CBModemSerialPort_ = named(new QComboBox, "CBModemSerialPort");
  LbModel_ = named(new QLabel(fromUtf8("Fabricante")), "LbModel");
  CBModemModel_ = named(new QComboBox, "CBModemModel");
  LbInit_ = named(new QLabel(fromUtf8("Inicialização")), "LbInit");
  EdtModemInitString_ = named(new QLineEdit, "EdtModemInitString");
  RBLocalReceiverIP_ = named(new QRadioButton(fromUtf8("Neste computador")), "RBLocalReceiverIP");
  RBExternalRecieverIP_ =
      named(new QRadioButton(fromUtf8("Em outro computador")), "RBExternalRecieverIP");
  LblRecieverIP_ = named(new QLabel(fromUtf8("Endereço IP Local")), "LblRecieverIP");
  JvIPRecieverIP_ = named(new IpAddressEdit, "JvIPRecieverIP");
  MaskEdit1_ = passwordField("MaskEdit1");
  MaskEdit2_ = passwordField("MaskEdit2");
  MaskEdit3_ = passwordField("MaskEdit3");
  Button2_ = named(new QPushButton(fromUtf8("O&k")), "Button2");
  Button1_ = named(new QPushButton(fromUtf8("&Cancelar")), "Button1");

  // The port list takes a typed device path as well as the names it offers.
  CBModemSerialPort_->setEditable(true);
  // Typed text is not added to the list, so an entry there always comes from the host's ports.
  // chosenPort() tells typed text by comparing it with the entry.
  CBModemSerialPort_->setInsertPolicy(QComboBox::NoInsert);
  for (const ModemModelEntry& m : kModemModels) {
    CBModemModel_->addItem(fromUtf8(m.name));
  }

  QGroupBox* modem = named(new QGroupBox(fromUtf8("Modem")), "GBModem");
  auto* ml = new QGridLayout(modem);
  ml->addWidget(CBModemDisabled_, 0, 0, 1, 2);
  ml->addWidget(LbPort_, 1, 0);
  ml->addWidget(CBModemSerialPort_, 1, 1);
  ml->addWidget(LbModel_, 2, 0);
  ml->addWidget(CBModemModel_, 2, 1);
  ml->addWidget(LbInit_, 3, 0);
  ml->addWidget(EdtModemInitString_, 3, 1);
  ml->setColumnStretch(1, 1);

  QGroupBox* receiver =
      named(new QGroupBox(fromUtf8("Localização do Receptor IP(Utilizado na conexão por conta)")),
            "GBReceiver");
  // The group makes the two location buttons exclusive.
  auto* location = new QButtonGroup(this);
  location->addButton(RBLocalReceiverIP_);
  location->addButton(RBExternalRecieverIP_);
  auto* rl = new QGridLayout(receiver);
  rl->addWidget(RBLocalReceiverIP_, 0, 0);
  rl->addWidget(RBExternalRecieverIP_, 0, 1);
  rl->addWidget(LblRecieverIP_, 1, 0);
  rl->addWidget(JvIPRecieverIP_, 1, 1);

  QGroupBox* password = named(new QGroupBox(fromUtf8("Senha Padrão")), "GBPassword");
  auto* pl = new QGridLayout(password);
  pl->addWidget(new QLabel(fromUtf8("Senha atual")), 0, 0);
  pl->addWidget(MaskEdit1_, 0, 1);
  pl->addWidget(new QLabel(fromUtf8("Nova senha")), 1, 0);
  pl->addWidget(MaskEdit2_, 1, 1);
  pl->addWidget(new QLabel(fromUtf8("Confirma nova senha")), 2, 0);
  pl->addWidget(MaskEdit3_, 2, 1);
  pl->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2_);
  buttons->addWidget(Button1_);
  Button2_->setDefault(true);

  auto* v = new QVBoxLayout(this);
  v->addWidget(modem);
  v->addWidget(receiver);
  v->addWidget(password);
  v->addStretch(1);
  v->addLayout(buttons);
  // Each side takes the larger value: a size hint of 340 by 300 gives 340 by 353. Fixing the size
  // after the layout is filled keeps larger fonts from cutting off controls.
  setFixedSize(QSize(328, 353).expandedTo(sizeHint()));
  nameControlsByTheirLabels(this);

  // activated is sent for the user's choice only. With currentIndexChanged, the selections made by
  // FormShow() and EdtModemInitStringChange() would overwrite the initialisation string.
  connect(CBModemModel_, &QComboBox::activated, this, &SettingsDialog::CBModemModelChange);
  // textChanged also fires for setText(), so filling the field from code resets the model list
  // too. FormShow() and CBModemModelChange() allow for this by selecting the model afterwards.
  connect(EdtModemInitString_, &QLineEdit::textChanged, this,
          &SettingsDialog::EdtModemInitStringChange);
  connect(CBModemDisabled_, &QCheckBox::toggled, this, &SettingsDialog::CBModemDisabledClick);
  // clicked is not sent by setChecked(), so FormShow() has to call showReceiverLocation() itself.
  connect(RBLocalReceiverIP_, &QRadioButton::clicked, this, [this] { showReceiverLocation(true); });
  connect(RBExternalRecieverIP_, &QRadioButton::clicked, this,
          [this] { showReceiverLocation(false); });
  // Only the user's typing counts: the reset to "000000" when the dialog opens does not.
  for (QLineEdit* e : {MaskEdit1_, MaskEdit2_, MaskEdit3_}) {
    connect(e, &QLineEdit::textEdited, this, [this] { PasswordEdited = true; });
  }
  connect(Button2_, &QPushButton::clicked, this, &SettingsDialog::Button2Click);
  connect(Button1_, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::setVisible(bool visible) {
  // Made before the dialog is sized and placed over its parent.
  if (visible) {
    // FormShow() would build too, but by then the dialog has already been sized.
    build();
  }
  QDialog::setVisible(visible);
}

void SettingsDialog::showEvent(QShowEvent* event) {
  // Fills the controls before the dialog is painted, so values left from a cancelled opening are
  // replaced by those in the file.
  FormShow();
  QDialog::showEvent(event);
}

void SettingsDialog::showPorts(const QString& stored) {
  const std::vector<SerialPortChoice> ports =
      host_.serialPorts ? host_.serialPorts() : std::vector<SerialPortChoice>{};
  CBModemSerialPort_->clear();
  for (const SerialPortChoice& port : ports) {
    // The display text and the port name are kept apart: the name goes in the item data, where
    // chosenPort() reads it, and also in the tooltip.
    CBModemSerialPort_->addItem(port.text, port.name);
    CBModemSerialPort_->setItemData(CBModemSerialPort_->count() - 1, port.name, Qt::ToolTipRole);
  }
  // The stored spelling and the index it matched are remembered together, so that saving an
  // untouched choice writes back the same text. A negative index means no match.
  shownPort_ = stored;
  shownPortIndex_ = choiceForStoredPort(ports, stored);
  if (shownPortIndex_ >= 0) {
    CBModemSerialPort_->setCurrentIndex(shownPortIndex_);
  } else {
    // A port that is not here now (an unplugged modem, COM3 of an older file) or a
    // path typed earlier stays as written.
    CBModemSerialPort_->setCurrentIndex(-1);
    CBModemSerialPort_->setEditText(stored);
  }
}

QString SettingsDialog::chosenPort() const {
  const int at = CBModemSerialPort_->currentIndex();
  // An editable list can keep its old index while the user types something else, so the index
  // alone proves nothing. Text that differs from the entry at that index is taken as typed, and
  // spaces at its ends are cut.
  if (at < 0 || CBModemSerialPort_->currentText() != CBModemSerialPort_->itemText(at)) {
    return CBModemSerialPort_->currentText().trimmed();  // typed by hand
  }
  // With the stored port matched at index 2, leaving the list at 2 returns the stored spelling,
  // while picking index 0 returns that item's port name.
  return at == shownPortIndex_ ? shownPort_ : CBModemSerialPort_->itemData(at).toString();
}

void SettingsDialog::FormShow() {
  build();
  const settings::ProgramSettings s = file_.load();
  Button1_->setEnabled(true);
  Button2_->setEnabled(true);
  // Must come before the model is selected: a changed text turns the list to index 0. In the
  // reverse order a stored model would show as "Personalizado".
  EdtModemInitString_->setText(s.InitString);
  for (QLineEdit* e : {MaskEdit1_, MaskEdit2_, MaskEdit3_}) {
    // setText() does not send textEdited, so these resets do not count as typing.
    e->setText(kPasswordReset);
  }
  PasswordEdited = false;  // what was typed before a Cancel is gone with it

  showPorts(s.Serial.Port);

  bool isNumber = false;
  // Surrounding spaces are allowed, so " 3 " reads as 3; text that is no whole number is reported
  // with its stored spelling.
  const int model = s.ModemModel.trimmed().toInt(&isNumber);
  if (!isNumber) {
    if (host_.showError) {
      host_.showError(fromUtf8("\"%1\" não é um número inteiro válido").arg(s.ModemModel));
    }
    return;
  }
  // A number outside the table leaves nothing selected. With nine entries, "8" selects the last
  // one and "9" or "-1" selects none.
  CBModemModel_->setCurrentIndex(model >= 0 && model < CBModemModel_->count() ? model : -1);

  // Only the exact text "0" means the modem is in use; any other value checks the box.
  CBModemDisabled_->setChecked(s.ModemDisabled != QLatin1String("0"));
  // Called directly because toggled is not sent when the box already had this state, and the modem
  // controls must match it in either case.
  CBModemDisabledClick();

  LocalIP_ = host_.localIp ? host_.localIp() : QStringLiteral("127.0.0.1");
  // Kept so that switching to the external location can show the stored address after the local
  // one was displayed.
  externalReceiverIp_ = s.ExternalRecieverIP;
  const bool local = s.receiverIsLocal();
  (local ? RBLocalReceiverIP_ : RBExternalRecieverIP_)->setChecked(true);
  showReceiverLocation(local);
}

void SettingsDialog::CBModemDisabledClick() {
  const bool enabled = !CBModemDisabled_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{LbPort_, LbModel_, LbInit_, CBModemSerialPort_,
                                                    CBModemModel_, EdtModemInitString_}) {
    w->setEnabled(enabled);
  }
}

void SettingsDialog::showReceiverLocation(bool local) {
  LblRecieverIP_->setEnabled(!local);
  JvIPRecieverIP_->setEnabled(!local);
  LblRecieverIP_->setText(fromUtf8(local ? "Endereço IP Local" : "Endereço IP Externo"));
  // The field shows this computer's address for information when local, and is then disabled;
  // Button2Click() does not save it in that case.
  JvIPRecieverIP_->setAddress(local ? LocalIP_ : externalReceiverIp_);
}

void SettingsDialog::CBModemModelChange(int index) {
  // Filling in the string turns the list to "Personalizado" (a hand edit); the chosen
  // model is then selected again.
  if (index > 0 && index < static_cast<int>(kModemModels.size())) {
    EdtModemInitString_->setText(
        fromUtf8(kModemModels[static_cast<std::size_t>(index)].initString));
  }
  // Choosing index 3 goes 3, then 0 when the text changes, then 3 again here. Without this line
  // the choice would end as "Personalizado".
  CBModemModel_->setCurrentIndex(index);
}

void SettingsDialog::EdtModemInitStringChange() {
  // Selecting index 0 does not send activated, so the text just typed is not replaced.
  if (CBModemModel_->currentIndex() != 0) {
    CBModemModel_->setCurrentIndex(0);
  }
}

QString SettingsDialog::passwordOf(const QLineEdit* field) {
  // Places left empty read as "0". text() drops them, closing the gap, so the field's own
  // content (all six places) is read where the platform offers it.
  QString places = field->inputMethodQuery(Qt::ImSurroundingText).toString();
  if (places.size() != kPasswordDigits) {
    places = field->text();
  }
  // Places "12_45_" give "120450", each digit keeping its position. If only text() is to be had,
  // the same entry arrives as "1245" and becomes "124500" by the padding below, which also cuts
  // longer text to six.
  places.replace(QChar(kPasswordBlank), u'0');
  return places.leftJustified(kPasswordDigits, u'0', true);
}

void SettingsDialog::Button2Click() {
  build();
  // Starts from a fresh load, so settings this dialog does not show are written back as they are
  // in the file.
  settings::ProgramSettings s = file_.load();
  const QString stored = s.PanelPassword;
  const QString current = passwordOf(MaskEdit1_);
  const QString fresh = passwordOf(MaskEdit2_);
  const QString confirmation = passwordOf(MaskEdit3_);
  // All three rules must hold for a change: the new password matches its confirmation, differs
  // from the current one, and the current one matches the file. Untouched fields read "000000"
  // throughout, so they land here as equal, and no notice appears because nothing was typed. With
  // "123456" stored and typed, and "654321" entered twice, the change is made.
  if (confirmation != fresh || current == fresh || current != stored) {
    if (PasswordEdited && host_.showNotice) {
      host_.showNotice(fromUtf8("A senha não foi alterada!"));
    }
  } else {
    if (host_.setPanelPassword) {
      host_.setPanelPassword(fresh);
    }
    if (host_.showNotice) {
      host_.showNotice(fromUtf8("A senha foi alterada com sucesso!"));
    }
  }
  PasswordEdited = false;

  s.Serial.Port = chosenPort();
  // The file takes the session's password, including one set just above. Without that callback the
  // loaded one is kept.
  s.PanelPassword = host_.panelPassword ? host_.panelPassword() : stored;
  // With no model selected this writes "-1", which FormShow() shows again as no selection.
  s.ModemModel = QString::number(CBModemModel_->currentIndex());
  s.ModemDisabled = CBModemDisabled_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  s.InitString = EdtModemInitString_->text();
  const bool local = RBLocalReceiverIP_->isChecked();
  s.LocalReceiverIP = local ? QStringLiteral("1") : QStringLiteral("0");
  // When the receiver is local the field holds this computer's address, so the stored external
  // address is left alone and is there for a later switch back.
  if (!local) {
    s.ExternalRecieverIP = JvIPRecieverIP_->address();
  }
  const settings::SaveResult saved = file_.save(s);
  if (!saved.ok()) {
    // Nothing was written; the dialog stays open so the user can try again or cancel.
    if (host_.showError) {
      host_.showError(saved.message());
    }
    return;
  }
  // Both buttons are off while the host applies the settings, so a second click cannot save again
  // or cancel midway. FormShow() turns them on at the next opening.
  Button1_->setEnabled(false);
  Button2_->setEnabled(false);
  if (host_.initModem) {
    // Comes after the save because the link reads its settings from the file.
    host_.initModem();
  }
  accept();
}

}  // namespace zelvox::ui::session
