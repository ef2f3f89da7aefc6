#include "ui/general_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "image/model_table.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

using State = image::EditorState;

GeneralPage::GeneralPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  auto cb = [&b](bool State::*field, const char* name, std::string_view caption) {
    QCheckBox* c = form::check(name, caption);
    b.bind(field, c);
    return c;
  };

  QStringList models;
  for (const auto& m : image::kPanelModels) {
    models << form::text(m.caption);
  }
  auto* model = new RadioGroup(form::text("Modelo"), {}, 2);
  model->setObjectName(QStringLiteral("RadioGroup_modelo_KVR"));
  model->setItems(models);
  b.bind(&State::RadioGroup_modelo_KVR, model);

  QGroupBox* general = form::checkGroup(
      "GBGeneral", " Configurações gerais ",
      {cb(&State::ChkBoxPartitioning, "ChkBoxPartitioning", "Particionamento"),
       cb(&State::ChkBoxFastArm, "ChkBoxFastArm", "Ativação por uma tecla"),
       cb(&State::ChkBoxBeepOnArmDis, "ChkBoxBeepOnArmDis", "Bip da sirene no Arme e Desarme"),
       cb(&State::CheckBox_AtvOpenZones, "CheckBox_AtvOpenZones", "Ativação com zonas abertas"),
       cb(&State::ChkBoxSenhaSeisDigitos, "ChkBoxSenhaSeisDigitos", "Senha com 6 dígitos"),
       cb(&State::CbCRemotoClrMem, "CbCRemotoClrMem", "Controle remoto limpa memória"),
       cb(&State::CBSirenShowTbl, "CBSirenShowTbl", "Indicação de problemas pela sirene")});

  QGroupBox* locks = form::checkGroup(
      "GBLockouts", " Bloqueios ",
      {cb(&State::ChkBoxBloqueioReset, "ChkBoxBloqueioReset", "Bloqueio de Reset"),
       cb(&State::ChkBoxBloqueioControleRemoto, "ChkBoxBloqueioControleRemoto",
          "Bloqueio de Controle Remoto"),
       cb(&State::ChkBoxBloqueioTeclado, "ChkBoxBloqueioTeclado",
          "Bloqueio do teclado se senha errada"),
       cb(&State::ChkBoxBloqueioAcessoTelefone, "ChkBoxBloqueioAcessoTelefone",
          "Bloqueia acesso via telefone"),
       cb(&State::CBresendtrouble_atv, "CBresendtrouble_atv",
          "Bloqueia reenvio de problemas na ativação"),
       cb(&State::CBDetectLowBatRF, "CBDetectLowBatRF", "Bloqueia detecção de bateria baixa SF"),
       cb(&State::CBBlockShowClock, "CBBlockShowClock", "Bloqueia exibição do relógio")});

  QGroupBox* sensors = form::checkGroup(
      "GBSensors", " Sensores ",
      {cb(&State::ChkBoxSensorCorteSirene, "ChkBoxSensorCorteSirene", "Sensor de corte da sirene"),
       cb(&State::ChkBoxSensorCurtoCircuitoSirene, "ChkBoxSensorCurtoCircuitoSirene",
          "Sensor de curto-circuito da sirene"),
       cb(&State::ChkBoxSensorCorteLinha, "ChkBoxSensorCorteLinha",
          "Detecção de corte de linha telefônica")});

  QGroupBox* keypad = form::checkGroup(
      "GBKeypad", "Funções do teclado",
      {cb(&State::CbSilentPanic_0, "CbSilentPanic_0", "Pânico Silencioso pela tecla 0"),
       cb(&State::CbPanic_2, "CbPanic_2", "Pânico audível pela tecla 2"),
       cb(&State::CbEmMed_5, "CbEmMed_5", "Pânico médico pela tecla 5"),
       cb(&State::CbFire_8, "CbFire_8", "Pânico de incêndio pela tecla 8"),
       cb(&State::CbReqManut_Enter, "CbReqManut_Enter", "Pedido de manutenção pela tecla Enter"),
       cb(&State::CBBackLight, "CBBackLight", "Iluminação do display sempre ligada (LCD)")});

  QGroupBox* failures = form::checkGroup(
      "GBFailures", " Falhas que geram disparos ",
      {cb(&State::ChkBoxSobrecargaAux, "ChkBoxSobrecargaAux", "Sobrecarga na saída auxiliar"),
       cb(&State::ChkBoxProblemaBarram, "ChkBoxProblemaBarram",
          "Problema em dispositivo do barramento"),
       cb(&State::ChkBoxProblemaSirene, "ChkBoxProblemaSirene", "Problema de sirene"),
       cb(&State::ChkBoxCorteLinha, "ChkBoxCorteLinha", "Corte de linha telefônica"),
       cb(&State::ChkBoxSabotagemFiacao, "ChkBoxSabotagemFiacao",
          "Sabotagem na fiação de sensores"),
       cb(&State::ChkBoxNaoGerarDisparos, "ChkBoxNaoGerarDisparos",
          "Não gerar disparos por falha")});

  // Delays: caption, field, unit.
  QGroupBox* times = form::group("GBTimes", "Tempos");
  auto* tg = new QGridLayout(times);
  tg->setVerticalSpacing(2);
  struct TimeRow {
    int State::*field;
    const char* name;
    std::string_view caption;
    int max;
    SpinKeyFilter filter;
    std::string_view unit;
  };
  const TimeRow rows[] = {
      {&State::SpinEdit2, "SpinEdit2", "Tempo de entrada A", 255, SpinKeyFilter::RestartAt3, "seg"},
      {&State::SpinEdit3, "SpinEdit3", "Tempo de entrada B", 255, SpinKeyFilter::RestartAt3, "seg"},
      {&State::SpinEdit5, "SpinEdit5", "Tempo de saída", 255, SpinKeyFilter::RestartAt3, "s."},
      {&State::SpinEdit6, "SpinEdit6", "Tempo de sirene", 99, SpinKeyFilter::RestartAt2, "min"},
  };
  int r = 0;
  for (const TimeRow& row : rows) {
    SpinField* s = form::spin(row.name, 0, row.max, row.filter);
    b.bind(row.field, s);
    tg->addWidget(form::label(row.caption), r, 0);
    tg->addWidget(s, r, 1);
    tg->addWidget(form::label(row.unit), r, 2);
    ++r;
  }

  QGroupBox* autoArm = form::group("GBAutoArm", "Auto-ativação");
  auto* ag = new QGridLayout(autoArm);
  ag->setVerticalSpacing(2);
  ag->addWidget(cb(&State::CbAutoAtivPartA, "CbAutoAtivPartA", "Auto ativação na Partição A"), 0, 0,
                1, 3);
  ag->addWidget(cb(&State::CbAutoAtivPartB, "CbAutoAtivPartB", "Auto ativação na Partição B"), 1, 0,
                1, 3);
  QTimeEdit* time1 = form::timeField("Time1");
  b.bind(&State::Time1, time1);
  ag->addWidget(form::label("Horário de auto ativação:"), 2, 0);
  ag->addWidget(time1, 2, 1);
  SpinField* inactivity = form::spin("SpinEdit8", 0, 99, SpinKeyFilter::RestartAt2);
  b.bind(&State::SpinEdit8, inactivity);
  ag->addWidget(form::label("Tempo de inatividade:"), 3, 0);
  ag->addWidget(inactivity, 3, 1);
  ag->addWidget(form::label("min"), 3, 2);

  auto* columns = new QHBoxLayout(this);
  auto column = [columns](std::initializer_list<QWidget*> widgets) {
    auto* v = new QVBoxLayout;
    for (QWidget* w : widgets) {
      v->addWidget(w);
    }
    v->addStretch(1);
    columns->addLayout(v);
  };
  column({model, general, times});
  column({locks, sensors, autoArm});
  column({keypad, failures});
}

}  // namespace zelvox::ui
