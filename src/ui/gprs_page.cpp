#include "ui/gprs_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"
#include "ui/ip_address_edit.h"

namespace zelvox::ui {

using State = image::EditorState;

GprsPage::GprsPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  auto lineEdit = [&b](const char* name, std::string State::*field, int maxLength) {
    auto* e = form::named(new QLineEdit, name);
    e->setMaxLength(maxLength);
    b.bind(field, e);
    return e;
  };

  struct Chip {
    const char* group;
    std::string_view caption;
    const char* enabledName;
    std::string_view enabledCaption;
    bool State::*enabled;
    const char* login;
    std::string State::*loginField;
    const char* password;
    std::string State::*passwordField;
    const char* apn;
    std::string State::*apnField;
    const char* pin;
    std::string State::*pinField;
  };
  const Chip chips[] = {
      {"GBChip1", " Chip 1 ", "CBChip1Enabled", "Utilizar Chip 1", &State::CBChip1Enabled,
       "EdtLoginOperadora1", &State::EdtLoginOperadora1, "EdtSenhaOperadora1",
       &State::EdtSenhaOperadora1, "EdtAPNOperadora1", &State::EdtAPNOperadora1, "MEPINOperadora1",
       &State::MEPINOperadora1},
      {"GBChip2", " Chip 2 ", "CBChip2Enabled", "Utilizar Chip 2", &State::CBChip2Enabled,
       "EdtLoginOperadora2", &State::EdtLoginOperadora2, "EdtSenhaOperadora2",
       &State::EdtSenhaOperadora2, "EdtAPNOperadora2", &State::EdtAPNOperadora2, "MEPINOperadora2",
       &State::MEPINOperadora2},
  };
  auto* chipsRow = new QHBoxLayout;
  for (const Chip& c : chips) {
    QGroupBox* g = form::group(c.group, c.caption);
    auto* grid = new QGridLayout(g);
    QCheckBox* enabled = form::check(c.enabledName, c.enabledCaption);
    b.bind(c.enabled, enabled);
    QLineEdit* password = lineEdit(c.password, c.passwordField, 16);
    password->setEchoMode(QLineEdit::Password);
    auto* pin = form::named(new QLineEdit, c.pin);
    pin->setInputMask(QStringLiteral("0000;0"));  // four digits, blanks shown as '0'
    b.bindMasked(c.pinField, pin);
    grid->addWidget(enabled, 0, 0, 1, 2);
    grid->addWidget(form::label("Login:"), 1, 0);
    grid->addWidget(lineEdit(c.login, c.loginField, 16), 1, 1);
    grid->addWidget(form::label("Senha:"), 2, 0);
    grid->addWidget(password, 2, 1);
    grid->addWidget(form::label("APN:"), 3, 0);
    grid->addWidget(lineEdit(c.apn, c.apnField, 34), 3, 1);
    grid->addWidget(form::label("PIN:"), 4, 0);
    grid->addWidget(pin, 4, 1, Qt::AlignLeft);
    chipsRow->addWidget(g);
  }

  QGroupBox* dns = form::group("GBGprsDns", " Servidores DNS ");
  auto* dg = new QGridLayout(dns);
  auto* dnsPri = form::named(new IpAddressEdit, "JvIPDNSServerPri");
  auto* dnsSec = form::named(new IpAddressEdit, "JvIPDNSServerSec");
  b.bind(&State::JvIPDNSServerPri, dnsPri);
  b.bind(&State::JvIPDNSServerSec, dnsSec);
  dg->addWidget(form::label("Servidor primário:"), 0, 0);
  dg->addWidget(dnsPri, 0, 1);
  dg->addWidget(form::label("Servidor secundário:"), 1, 0);
  dg->addWidget(dnsSec, 1, 1);

  QGroupBox* link = form::group("GBGprsLinkTest", " Teste de LINK ");
  auto* lh = new QHBoxLayout(link);
  SpinField* test = form::spin("SEGPRSTestTime", 0, 255, SpinKeyFilter::RestartAt3);
  b.bind(&State::SEGPRSTestTime, test);
  lh->addWidget(form::label("Transmitir sinal de LINK GPRS a cada:"));
  lh->addWidget(test);
  lh->addWidget(form::label("minutos"));
  lh->addStretch(1);

  QGroupBox* reconnect = form::group("GBGprsReconnect", "Tempo entre reconexões");
  auto* rh = new QHBoxLayout(reconnect);
  SpinField* wait = form::spin("SEGPRSReconnectionTime", 0, 20, SpinKeyFilter::RestartAt2);
  b.bind(&State::SEGPRSReconnectionTime, wait);
  rh->addWidget(form::label("Em caso de falha na comunicação aguardar "));
  rh->addWidget(wait);
  rh->addWidget(form::label("minutos para reconectar"));
  rh->addStretch(1);

  // Alternative paths the panel supports but this page does not offer: their
  // groups stay hidden and their bits pass through unchanged.
  QGroupBox* alternatives = form::group("GBAlternativePaths", "");
  auto* ah = new QGridLayout(alternatives);
  QCheckBox* sms =
      form::check("CBSMSEnabled", "Utilizar SMS como meio alternativo para  envio de eventos");
  QCheckBox* csd =
      form::check("CBCSDEnabled", "Utilizar CSD como meio alternativo para  envio de eventos");
  b.bind(&State::CBSMSEnabled, sms);
  b.bind(&State::CBCSDEnabled, csd);
  ah->addWidget(sms, 0, 0);
  ah->addWidget(form::named(new QLineEdit, "EdtSMSNumber"), 0, 1);
  ah->addWidget(csd, 1, 0);
  ah->addWidget(form::named(new QLineEdit, "EdtCSDNumber"), 1, 1);
  ah->addWidget(form::named(new QCheckBox, "CheckBox9"), 2, 0);
  ah->addWidget(form::named(new QLineEdit, "Edit5"), 2, 1);
  alternatives->setVisible(false);

  auto* lower = new QHBoxLayout;
  lower->addWidget(dns);
  auto* times = new QVBoxLayout;
  times->addWidget(link);
  times->addWidget(reconnect);
  lower->addLayout(times, 1);

  auto* v = new QVBoxLayout(this);
  v->addLayout(chipsRow);
  v->addLayout(lower);
  v->addWidget(alternatives);
  v->addStretch(1);
}

}  // namespace zelvox::ui
