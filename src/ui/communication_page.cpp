#include "ui/communication_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "image/editor_item_lists.h"
#include "image/model_table.h"
#include "ui/account_edit.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

using State = image::EditorState;

CommunicationPage::CommunicationPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  auto cb = [&b](bool State::*field, const char* name, std::string_view caption) {
    QCheckBox* c = form::check(name, caption);
    b.bind(field, c);
    return c;
  };
  auto sp = [&b](int State::*field, const char* name, int min, int max, SpinKeyFilter f) {
    SpinField* s = form::spin(name, min, max, f);
    b.bind(field, s);
    return s;
  };

  QTableWidget* phones = form::gridPlaceholder("PhonesGrid", 3);

  // Monitoring accounts.
  auto* conta0 = form::named(new AccountEdit(AccountEdit::LetterCase::Upper), "MaskEdit1");
  auto* conta1 = form::named(new AccountEdit(AccountEdit::LetterCase::AsTyped), "MaskEdit2");
  for (AccountEdit* e : {conta0, conta1}) {
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
  }
  b.bind(&State::MaskEdit1, conta0);
  b.bind(&State::MaskEdit2, conta1);
  QGroupBox* accounts = form::group("GBAccounts", "Contas de monitoramento");
  auto* ag = new QGridLayout(accounts);
  ag->addWidget(form::label("Conta 0"), 0, 0);
  ag->addWidget(conta0, 0, 1);
  ag->addWidget(form::label("Conta 1"), 0, 2);
  ag->addWidget(conta1, 0, 3);
  ag->setColumnStretch(4, 1);

  QGroupBox* dialling = form::group("GBDialling", "Discagem");
  auto* dg = new QGridLayout(dialling);
  dg->addWidget(form::label("Número de Tentativas de discagem"), 0, 0);
  dg->addWidget(
      sp(&State::SpinEdit_trytocall, "SpinEdit_trytocall", 1, 9, SpinKeyFilter::RestartAt1), 0, 1);
  QLabel* dtmfLabel = form::label("Amplitude do sinal DTMF enviado");
  dtmfLabel->setObjectName(QStringLiteral("LDTMFLevel"));
  dg->addWidget(dtmfLabel, 1, 0);
  dg->addWidget(sp(&State::SEDTMFLevel, "SEDTMFLevel", 0, 2, SpinKeyFilter::RestartAt1), 1, 1);

  QGroupBox* remote = form::group("GBRemoteAccess", "Acesso Remoto");
  auto* rg = new QGridLayout(remote);
  rg->setVerticalSpacing(2);
  rg->addWidget(form::label("Número de Toques para atender"), 0, 0);
  rg->addWidget(sp(&State::SpinEdit1, "SpinEdit1", 0, 20, SpinKeyFilter::RestartAt1), 0, 1);
  rg->addWidget(cb(&State::ChkBoxCallBack, "ChkBoxCallBack", "Call back"), 1, 0, 1, 2);
  rg->addWidget(cb(&State::ChkBoxSobrePosSecretEletr, "ChkBoxSobrePosSecretEletr",
                   "Sobreposição de secretária eletrônica"),
                2, 0, 1, 2);

  RadioGroup* proto1 =
      form::radios("RadioGroup2", "Protocolo Monitoramento #1", image::kProtocolItems);
  RadioGroup* proto2 =
      form::radios("RadioGroup3", "Protocolo Monitoramento #2", image::kProtocolItems);
  RadioGroup* mode = form::radios("RadioGroup4", "Modo de Reportagem", image::kReportModesBasic);
  b.bind(&State::RadioGroup2, proto1);
  b.bind(&State::RadioGroup3, proto2);
  b.bind(&State::RadioGroup4, mode);

  QGroupBox* test = form::group("GBPeriodicTest", "Teste Periodico");
  auto* tg = new QGridLayout(test);
  tg->setVerticalSpacing(2);
  tg->addWidget(form::label("Intervalo de tempo"), 0, 0);
  tg->addWidget(sp(&State::SpinEdit7, "SpinEdit7", 0, 240, SpinKeyFilter::RestartAt3), 0, 1);
  tg->addWidget(form::label("horas"), 0, 2);
  QCheckBox* atTime = cb(&State::CBPeriodicTestTime, "CBPeriodicTestTime", "Horário");
  QTimeEdit* testTime = form::timeField("DTHoraTestePeriodico");
  b.bind(&State::DTHoraTestePeriodico, testTime);
  testTime->setVisible(false);
  // CBPeriodicTestTimeClick: the time field is shown only while the box is checked.
  connect(atTime, &QCheckBox::toggled, testTime, &QWidget::setVisible);
  tg->addWidget(atTime, 1, 0);
  tg->addWidget(testTime, 1, 1);

  QGroupBox* options = form::checkGroup(
      "GBReportOptions", "Configurações Gerais",
      {cb(&State::ChkBoxRealTimeReport, "ChkBoxRealTimeReport", "Reportagem em tempo real"),
       cb(&State::CBBatteryLevel, "CBBatteryLevel", "Reportar tensão da bateria"),
       cb(&State::CBBlockRepTblEv, "CBBlockRepTblEv", "Não reportar falha ao comunicar evento"),
       cb(&State::CBBlockRepWrongCode, "CBBlockRepWrongCode", "Não reportar senha incorreta")});

  auto* left = new QVBoxLayout;
  left->addWidget(phones, 1);
  left->addWidget(accounts);
  left->addWidget(dialling);
  auto* middle = new QVBoxLayout;
  middle->addWidget(remote);
  middle->addWidget(proto1);
  middle->addWidget(proto2);
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(mode);
  right->addWidget(test);
  right->addWidget(options);
  right->addStretch(1);

  auto* h = new QHBoxLayout(this);
  h->addLayout(left, 3);
  h->addLayout(middle, 2);
  h->addLayout(right, 2);
}

}  // namespace zelvox::ui
