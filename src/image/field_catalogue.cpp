/*
 * Describes the editors as data and moves values between them and the configuration image. A
 * constant table ties a member of EditorState to a byte offset, a codec, a range or item list and
 * a display rule. showField and updateField each handle one entry by switching on its codec, so a
 * change to one codec branch usually needs its mirror in the other. Item lists and availability
 * also depend on the presentation part of the state and on the session, so the presentation has to
 * be settled before the reporting mode is shown. The lookups hand out references into the table
 * itself.
 */
#include "image/field_catalogue.h"

#include <algorithm>
#include <array>

#include "common/hex_digits.h"
#include "common/panel_firmware.h"
#include "image/editor_item_lists.h"
#include "image/model_table.h"

namespace zelvox::image {
namespace {

using S = EditorState;
using P = PageId;
using C = FieldCodec;
using E = EditorKind;
using T = SpinTyping;
using R = FieldRule;

// Turns a member pointer into an ordinary function, one per instantiation. A table entry can then
// store a function pointer of one type, whatever the type of the check list member behind it.
template <auto Member>
bool checkAt(const EditorState& s, std::size_t i) {
  // The index is passed straight to the member, so an entry's item list must not be longer than
  // the member it is bound to.
  return (s.*Member)[i];
}
// Writing counterpart of checkAt; showField and checkEveryListBox reach it through the entry's
// setCheck pointer.
template <auto Member>
void setCheckAt(EditorState& s, std::size_t i, bool on) {
  (s.*Member)[i] = on;
}

// One entry per editor; the macros take the record member, whose name is the
// control name.
#define ZX_BIT(m, pg, grp, cap, at, bitNo)                                               \
  FieldEntry {                                                                           \
    .name = #m, .page = pg, .group = grp, .caption = cap, .codec = C::Bit, .offset = at, \
    .bit = bitNo, .editor = E::CheckBox, .flag = &S::m                                   \
  }
// The limits lo and hi work in both directions for Byte and Word: showField clamps what it reads
// and updateField clamps what it writes. DigitNibble applies just the upper limit on reading and
// both on writing.
#define ZX_SPIN(m, pg, grp, cap, unitText, codecKind, at, lo, hi, typingKind, ruleKind)            \
  FieldEntry {                                                                                     \
    .name = #m, .page = pg, .group = grp, .caption = cap, .unit = unitText, .codec = codecKind,    \
    .offset = at, .min = lo, .max = hi, .editor = E::Spin, .typing = typingKind, .rule = ruleKind, \
    .number = &S::m                                                                                \
  }
// The bound number is a zero-based index into the list, and a negative one means nothing is
// selected. No min or max is set here, because the range comes from the length of the item list.
#define ZX_LIST(m, pg, grp, cap, codecKind, at, list, cols, ruleKind)                       \
  FieldEntry {                                                                              \
    .name = #m, .page = pg, .group = grp, .caption = cap, .codec = codecKind, .offset = at, \
    .items = list, .editor = E::Radios, .rule = ruleKind, .columns = cols, .number = &S::m  \
  }
// The byte count matters to the Text and DigitText codecs, which pass it to their read and write
// helpers. Ipv4 and Account have fixed sizes in fieldSpan and do not consult it.
#define ZX_TEXT(m, pg, grp, cap, codecKind, at, bytes, editorKind)                          \
  FieldEntry {                                                                              \
    .name = #m, .page = pg, .group = grp, .caption = cap, .codec = codecKind, .offset = at, \
    .width = bytes, .editor = editorKind, .text = &S::m                                     \
  }
#define ZX_ADDRESS(m, pg, grp, cap, at) ZX_TEXT(m, pg, grp, cap, C::Ipv4, at, 4, E::IpAddress)
// Two buttons share one bit and one flag: a set bit selects the button named by m, a clear bit the
// one named by offButton. The second button has no flag of its own in the entry.
#define ZX_PAIR(m, pg, grp, onCaption, offButton, offText, at, bitNo)                          \
  FieldEntry {                                                                                 \
    .name = #m, .page = pg, .group = grp, .caption = onCaption, .codec = C::Bit, .offset = at, \
    .bit = bitNo, .editor = E::ButtonPair, .offName = offButton, .offCaption = offText,        \
    .flag = &S::m                                                                              \
  }
// Each item takes one bit, counted from the offset in list order, so reordering the items changes
// what stored images mean. The forced argument is the index of an item that is written as set
// whatever its box shows, or -1 for none.
#define ZX_CHECKS(m, pg, grp, cap, at, list, forced)                                        \
  FieldEntry {                                                                              \
    .name = #m, .page = pg, .group = grp, .caption = cap, .codec = C::Checks, .offset = at, \
    .items = list, .editor = E::CheckList, .rule = R::EventLists, .forcedItem = forced,     \
    .check = &checkAt<&S::m>, .setCheck = &setCheckAt<&S::m>                                \
  }

// Passed where an entry has no group, caption or unit of its own.
constexpr std::string_view kNone;

// The model selector must stay the first entry, since modelSelectorField returns the front of the
// table. Offsets index ConfigImage::bytes, and several entries may share a byte: the flags at 675
// to 680, for example, or the two halves of 564 that hold the PGM 1 event and mode. Overlap is
// therefore normal, but two entries must not claim the same bits unless they cooperate, as the two
// OptionalTime entries at 561 do.
const std::array kCatalogue{
    // --- Geral 1 ---------------------------------------------------------------
    FieldEntry{.name = "RadioGroup_modelo_KVR",
               .page = P::Geral1,
               .caption = "Modelo",
               .codec = C::Model,
               .items = kModelCaptions,
               .editor = E::Radios,
               .rule = R::PanelModel,
               .stage = UpdateStage::BeforeAccounts,
               .columns = 2,
               .number = &S::RadioGroup_modelo_KVR},
    [] {
      // The lambda builds the entry with the macro and then sets a member the macro has no
      // parameter for. With this stage the bit is written ahead of the accounts, so it is already
      // in the image if an account is rejected.
      FieldEntry e = ZX_BIT(ChkBoxPartitioning, P::Geral1, "GBGeneral", "Particionamento", 675, 0);
      e.stage = UpdateStage::BeforeAccounts;
      return e;
    }(),
    ZX_BIT(ChkBoxFastArm, P::Geral1, "GBGeneral", "Ativação por uma tecla", 675, 1),
    ZX_BIT(ChkBoxBeepOnArmDis, P::Geral1, "GBGeneral", "Bip da sirene no Arme e Desarme", 675, 2),
    ZX_BIT(CheckBox_AtvOpenZones, P::Geral1, "GBGeneral", "Ativação com zonas abertas", 675, 3),
    ZX_BIT(ChkBoxSenhaSeisDigitos, P::Geral1, "GBGeneral", "Senha com 6 dígitos", 675, 4),
    ZX_BIT(CbCRemotoClrMem, P::Geral1, "GBGeneral", "Controle remoto limpa memória", 675, 7),
    ZX_BIT(CBSirenShowTbl, P::Geral1, "GBGeneral", "Indicação de problemas pela sirene", 676, 6),
    ZX_BIT(ChkBoxBloqueioReset, P::Geral1, "GBLockouts", "Bloqueio de Reset", 677, 0),
    ZX_BIT(ChkBoxBloqueioControleRemoto, P::Geral1, "GBLockouts", "Bloqueio de Controle Remoto",
           677, 1),
    ZX_BIT(ChkBoxBloqueioTeclado, P::Geral1, "GBLockouts", "Bloqueio do teclado se senha errada",
           677, 2),
    ZX_BIT(ChkBoxBloqueioAcessoTelefone, P::Geral1, "GBLockouts", "Bloqueia acesso via telefone",
           677, 3),
    ZX_BIT(CBresendtrouble_atv, P::Geral1, "GBLockouts",
           "Bloqueia reenvio de problemas na ativação", 677, 4),
    ZX_BIT(CBDetectLowBatRF, P::Geral1, "GBLockouts", "Bloqueia detecção de bateria baixa SF", 677,
           5),
    ZX_BIT(CBBlockShowClock, P::Geral1, "GBLockouts", "Bloqueia exibição do relógio", 677, 6),
    ZX_SPIN(SpinEdit2, P::Geral1, "GBTimes", "Tempo de entrada A", "seg", C::Byte, 556, 0, 255,
            T::RestartAt3, R::EntryTime),
    ZX_SPIN(SpinEdit3, P::Geral1, "GBTimes", "Tempo de entrada B", "seg", C::Byte, 557, 0, 255,
            T::RestartAt3, R::EntryTime),
    ZX_SPIN(SpinEdit5, P::Geral1, "GBTimes", "Tempo de saída", "s.", C::Byte, 558, 0, 255,
            T::RestartAt3, R::None),
    ZX_SPIN(SpinEdit6, P::Geral1, "GBTimes", "Tempo de sirene", "min", C::Byte, 555, 0, 99,
            T::RestartAt2, R::None),
    ZX_BIT(ChkBoxSensorCorteSirene, P::Geral1, "GBSensors", "Sensor de corte da sirene", 678, 0),
    ZX_BIT(ChkBoxSensorCurtoCircuitoSirene, P::Geral1, "GBSensors",
           "Sensor de curto-circuito da sirene", 678, 1),
    ZX_BIT(ChkBoxSensorCorteLinha, P::Geral1, "GBSensors", "Detecção de corte de linha telefônica",
           678, 2),
    ZX_BIT(CbSilentPanic_0, P::Geral1, "GBKeypad", "Pânico Silencioso pela tecla 0", 676, 0),
    ZX_BIT(CbPanic_2, P::Geral1, "GBKeypad", "Pânico audível pela tecla 2", 676, 1),
    ZX_BIT(CbEmMed_5, P::Geral1, "GBKeypad", "Pânico médico pela tecla 5", 676, 2),
    ZX_BIT(CbFire_8, P::Geral1, "GBKeypad", "Pânico de incêndio pela tecla 8", 676, 3),
    ZX_BIT(CbReqManut_Enter, P::Geral1, "GBKeypad", "Pedido de manutenção pela tecla Enter", 676,
           4),
    ZX_BIT(CBBackLight, P::Geral1, "GBKeypad", "Iluminação do display sempre ligada (LCD)", 676, 5),
    ZX_BIT(CbAutoAtivPartA, P::Geral1, "GBAutoArm", "Auto ativação na Partição A", 675, 5),
    ZX_BIT(CbAutoAtivPartB, P::Geral1, "GBAutoArm", "Auto ativação na Partição B", 675, 6),
    [] {
      FieldEntry e = ZX_SPIN(SpinEdit8, P::Geral1, "GBAutoArm", "Tempo de inatividade:", "min",
                             C::Byte, 546, 0, 99, T::RestartAt2, R::None);
      // The row numbers do not follow the table order here: Time1, the next entry, takes row 2 and
      // so comes ahead of this one.
      e.row = 3;
      return e;
    }(),
    FieldEntry{.name = "Time1",
               .page = P::Geral1,
               .group = "GBAutoArm",
               .caption = "Horário de auto ativação:",
               .codec = C::Time,
               .offset = 544,
               .editor = E::TimeEdit,
               .row = 2,
               .time = &S::Time1},
    [] {
      FieldEntry e = ZX_BIT(ChkBoxSobrecargaAux, P::Geral1, "GBFailures",
                            "Sobrecarga na saída auxiliar", 680, 0);
      e.rule = R::AuxOverload;  // disabled where the model has no such sensor, still written
      return e;
    }(),
    ZX_BIT(ChkBoxProblemaBarram, P::Geral1, "GBFailures", "Problema em dispositivo do barramento",
           680, 1),
    ZX_BIT(ChkBoxProblemaSirene, P::Geral1, "GBFailures", "Problema de sirene", 680, 2),
    ZX_BIT(ChkBoxCorteLinha, P::Geral1, "GBFailures", "Corte de linha telefônica", 680, 3),
    ZX_BIT(ChkBoxSabotagemFiacao, P::Geral1, "GBFailures", "Sabotagem na fiação de sensores", 680,
           4),
    ZX_BIT(ChkBoxNaoGerarDisparos, P::Geral1, "GBFailures", "Não gerar disparos por falha", 680, 5),

    // --- Geral 2 ---------------------------------------------------------------
    [] {
      FieldEntry e = ZX_LIST(RadioGroup5, P::Geral2, kNone, "Ligação dos Sensores",
                             C::DigitSelection, 553, kSensorWiringItems, 2, R::SensorWiring);
      // Also written ahead of the accounts, so a rejected account does not keep the wiring choice
      // out of the image.
      e.stage = UpdateStage::BeforeAccounts;
      return e;
    }(),
    ZX_CHECKS(CLBEventosHabOpen, P::Geral2, "GBEventsOpen", "Eventos Habilitados (Abertura)", 685,
              kOpeningEventItems, kAlwaysReportedOpeningEvent),
    ZX_CHECKS(CLBEventosHabClose, P::Geral2, "GBEventsClose", "Eventos Habilitados (Fechamento)",
              693, kClosingEventItems, -1),

    // --- Zonas -----------------------------------------------------------------
    ZX_SPIN(SpinEdit_max_trig, P::Zonas, "GBZoneSettings",
            "Número de disparos para cancelar uma zona", kNone, C::DigitNibble, 554, 0, 9,
            T::RestartAt1, R::None),
    ZX_SPIN(SpinEdit4, P::Zonas, "GBZoneSettings", "Tempo de Zona Inteligente", "segundos", C::Byte,
            563, 10, 255, T::RestartAt3, R::None),
    ZX_BIT(CBMaxTrigByZoneOpening, P::Zonas, "GBZoneSettings",
           "Cancelamento automático por abertura de zona", 676, 7),

    // --- Comunicação -----------------------------------------------------------
    ZX_SPIN(SpinEdit1, P::Comunicacao, "GBRemoteAccess", "Número de Toques para atender", kNone,
            C::Byte, 559, 0, 20, T::RestartAt1, R::None),
    ZX_BIT(ChkBoxCallBack, P::Comunicacao, "GBRemoteAccess", "Call back", 679, 0),
    ZX_BIT(ChkBoxSobrePosSecretEletr, P::Comunicacao, "GBRemoteAccess",
           "Sobreposição de secretária eletrônica", 679, 1),
    ZX_LIST(RadioGroup2, P::Comunicacao, kNone, "Protocolo Monitoramento #1", C::Selection, 535,
            kProtocolItems, 1, R::None),
    ZX_LIST(RadioGroup3, P::Comunicacao, kNone, "Protocolo Monitoramento #2", C::Selection, 536,
            kProtocolItems, 1, R::None),
    ZX_LIST(RadioGroup4, P::Comunicacao, kNone, "Modo de Reportagem", C::Selection, 552,
            kReportModesBasic, 1, R::ReportModes),
    ZX_SPIN(SpinEdit7, P::Comunicacao, "GBPeriodicTest", "Intervalo de tempo", "horas", C::Byte,
            560, 0, 240, T::RestartAt3, R::None),
    FieldEntry{.name = "CBPeriodicTestTime",
               .page = P::Comunicacao,
               .group = "GBPeriodicTest",
               .caption = "Horário",
               .codec = C::OptionalTime,
               .offset = 561,
               .editor = E::CheckBox,
               .flag = &S::CBPeriodicTestTime,
               .time = &S::DTHoraTestePeriodico},
    FieldEntry{.name = "DTHoraTestePeriodico",
               .page = P::Comunicacao,
               .group = "GBPeriodicTest",
               .codec = C::OptionalTime,
               .offset = 561,
               .editor = E::TimeEdit,
               .rule = R::ShownWhileFlagSet,
               .flag = &S::CBPeriodicTestTime,
               .time = &S::DTHoraTestePeriodico},
    [] {
      FieldEntry e = ZX_TEXT(MaskEdit1, P::Comunicacao, "GBAccounts", "Conta 0", C::Account, 512, 2,
                             E::AccountUpper);
      // Account is the one codec for which updateField can return false, which is why the two
      // account entries form a stage of their own.
      e.stage = UpdateStage::Accounts;
      return e;
    }(),
    [] {
      FieldEntry e = ZX_TEXT(MaskEdit2, P::Comunicacao, "GBAccounts", "Conta 1", C::Account, 514, 2,
                             E::AccountAsTyped);
      e.stage = UpdateStage::Accounts;
      return e;
    }(),
    ZX_SPIN(SpinEdit_trytocall, P::Comunicacao, "GBDialling", "Número de Tentativas de discagem",
            kNone, C::Byte, 584, 1, 9, T::RestartAt1, R::None),
    [] {
      FieldEntry e =
          ZX_SPIN(SEDTMFLevel, P::Comunicacao, "GBDialling", "Amplitude do sinal DTMF enviado",
                  kNone, C::Byte, 547, 0, 2, T::RestartAt1, R::DtmfLevel);
      e.labelName = "LDTMFLevel";
      return e;
    }(),
    ZX_BIT(ChkBoxRealTimeReport, P::Comunicacao, "GBReportOptions", "Reportagem em tempo real", 679,
           2),
    ZX_BIT(CBBatteryLevel, P::Comunicacao, "GBReportOptions", "Reportar tensão da bateria", 679, 3),
    ZX_BIT(CBBlockRepTblEv, P::Comunicacao, "GBReportOptions",
           "Não reportar falha ao comunicar evento", 679, 4),
    ZX_BIT(CBBlockRepWrongCode, P::Comunicacao, "GBReportOptions", "Não reportar senha incorreta",
           679, 5),

    // --- PGM -------------------------------------------------------------------
    ZX_LIST(RadioGroupPGM1, P::Pgm, "GBPGM1", "Eventos", C::LowNibbleSelection, 564, kPgmEventItems,
            1, R::None),
    ZX_LIST(RadioGroupPGM1mode, P::Pgm, "GBPGM1", "Modo", C::HighNibbleSelection, 564,
            kPgmModeItems, 1, R::None),
    ZX_LIST(RadioGroupPGM2, P::Pgm, "GBPGM2", "Evento", C::LowNibbleSelection, 565, kPgmEventItems,
            1, R::SecondPgm),
    ZX_LIST(RadioGroupPGM2mode, P::Pgm, "GBPGM2", "Modo", C::HighNibbleSelection, 565,
            kPgmModeItems, 1, R::SecondPgm),

    // --- Monitoramento IP ------------------------------------------------------
    ZX_BIT(CBIP1enabled, P::MonitoramentoIp, "GBServer1",
           "Habilitar transmissão e recepção de eventos através deste Servidor", 1164, 0),
    ZX_PAIR(RBDNS1, P::MonitoramentoIp, "GBServer1", "DNS:", "RBIP1", "IP:", 1164, 2),
    ZX_ADDRESS(JvIPAddress1, P::MonitoramentoIp, "GBServer1", kNone, 1024),
    ZX_TEXT(EdtDNSDestino1, P::MonitoramentoIp, "GBServer1", kNone, C::Text, 1030, 40, E::HostName),
    ZX_SPIN(SEPortaIP1, P::MonitoramentoIp, "GBServer1", "Porta:", kNone, C::Word, 1028, 1024, 9999,
            T::StopAt4, R::None),
    ZX_BIT(CBIP2enabled, P::MonitoramentoIp, "GBServer2",
           "Habilitar transmissão e recepção de eventos através deste Servidor", 1164, 1),
    ZX_PAIR(RBDNS2, P::MonitoramentoIp, "GBServer2", "DNS:", "RBIP2", "IP:", 1164, 3),
    ZX_ADDRESS(JvIPAddress2, P::MonitoramentoIp, "GBServer2", kNone, 1070),
    ZX_TEXT(EdtDNSDestino2, P::MonitoramentoIp, "GBServer2", kNone, C::Text, 1076, 40, E::HostName),
    ZX_SPIN(SEPortaIP2, P::MonitoramentoIp, "GBServer2", "Porta:", kNone, C::Word, 1074, 1024, 9999,
            T::StopAt4, R::None),
    ZX_LIST(RGEthGPRSPrio, P::MonitoramentoIp, kNone, "Prioridade na comunicação", C::Selection,
            1156, kLinkPriorityItems, 2, R::None),

    // --- Ethernet --------------------------------------------------------------
    ZX_PAIR(RBDHCPEnabled, P::Ethernet, "GBEthIP", "Obter endereço IP automaticamente (DHCP)",
            "RadioButton6", "Usar as seguintes configurações:", 1201, 0),
    ZX_ADDRESS(JvIPLocal, P::Ethernet, "GBEthIP", "Endereço IP local:", 1171),
    ZX_ADDRESS(JvIPSubNetMask, P::Ethernet, "GBEthIP", "Máscara de sub-rede:", 1175),
    ZX_ADDRESS(JvIPGateway, P::Ethernet, "GBEthIP", "Gateway:", 1179),
    ZX_ADDRESS(JvIPDNSServer1, P::Ethernet, "GBEthIP", "Servidor DNS 1:", 1183),
    ZX_ADDRESS(JvIPDNSServer2, P::Ethernet, "GBEthIP", "Servidor DNS 2:", 1187),
    ZX_SPIN(SEEthTestTime, P::Ethernet, "GBEthLinkTest", "Transmitir sinal de LINK ETH a cada:",
            "minutos", C::Byte, 1192, 0, 255, T::RestartAt3, R::None),

    // --- GPRS ------------------------------------------------------------------
    ZX_BIT(CBChip1Enabled, P::Gprs, "GBChip1", "Utilizar Chip 1", 1492, 0),
    ZX_TEXT(EdtLoginOperadora1, P::Gprs, "GBChip1", "Login:", C::Text, 1222, 16, E::LineEdit),
    ZX_TEXT(EdtSenhaOperadora1, P::Gprs, "GBChip1", "Senha:", C::Text, 1238, 16, E::SecretLineEdit),
    ZX_TEXT(EdtAPNOperadora1, P::Gprs, "GBChip1", "APN:", C::Text, 1254, 34, E::LineEdit),
    ZX_TEXT(MEPINOperadora1, P::Gprs, "GBChip1", "PIN:", C::DigitText, 1288, 4, E::DigitMask),
    ZX_BIT(CBChip2Enabled, P::Gprs, "GBChip2", "Utilizar Chip 2", 1492, 1),
    ZX_TEXT(EdtLoginOperadora2, P::Gprs, "GBChip2", "Login:", C::Text, 1318, 16, E::LineEdit),
    ZX_TEXT(EdtSenhaOperadora2, P::Gprs, "GBChip2", "Senha:", C::Text, 1334, 16, E::SecretLineEdit),
    ZX_TEXT(EdtAPNOperadora2, P::Gprs, "GBChip2", "APN:", C::Text, 1350, 34, E::LineEdit),
    ZX_TEXT(MEPINOperadora2, P::Gprs, "GBChip2", "PIN:", C::DigitText, 1384, 4, E::DigitMask),
    ZX_ADDRESS(JvIPDNSServerPri, P::Gprs, "GBGprsDns", "Servidor primário:", 1476),
    ZX_ADDRESS(JvIPDNSServerSec, P::Gprs, "GBGprsDns", "Servidor secundário:", 1480),
    ZX_SPIN(SEGPRSTestTime, P::Gprs, "GBGprsLinkTest", "Transmitir sinal de LINK GPRS a cada:",
            "minutos", C::Byte, 1395, 0, 255, T::RestartAt3, R::None),
    ZX_SPIN(SEGPRSReconnectionTime, P::Gprs, "GBGprsReconnect",
            "Em caso de falha na comunicação aguardar ", "minutos para reconectar", C::Byte, 1484,
            0, 20, T::RestartAt2, R::None),
    // The alternative paths' group is never shown: the boxes carry their bits as loaded.
    [] {
      FieldEntry e = ZX_BIT(CBSMSEnabled, P::Gprs, "GBAlternativePaths",
                            "Utilizar SMS como meio alternativo para  envio de eventos", 1492, 3);
      // Unlisted does not mean absent: the entry is still part of what fieldCatalogue returns, so
      // code that walks the table keeps carrying the bit between image and state.
      e.listed = false;
      return e;
    }(),
    [] {
      FieldEntry e = ZX_BIT(CBCSDEnabled, P::Gprs, "GBAlternativePaths",
                            "Utilizar CSD como meio alternativo para  envio de eventos", 1492, 4);
      e.listed = false;
      return e;
    }(),
};

#undef ZX_BIT
#undef ZX_SPIN
#undef ZX_LIST
#undef ZX_TEXT
#undef ZX_ADDRESS
#undef ZX_PAIR
#undef ZX_CHECKS

// An entry's group text has to match a name here exactly, because findGroup compares the strings;
// a misspelt group compiles and is simply not found.
constexpr FieldGroup kGroups[] = {
    {"GBGeneral", P::Geral1, " Configurações gerais "},
    {"GBLockouts", P::Geral1, " Bloqueios "},
    {"GBSensors", P::Geral1, " Sensores "},
    {"GBKeypad", P::Geral1, "Funções do teclado"},
    {"GBFailures", P::Geral1, " Falhas que geram disparos "},
    {"GBTimes", P::Geral1, "Tempos"},
    {"GBAutoArm", P::Geral1, "Auto-ativação"},
    {"GBEventsOpen", P::Geral2, "Eventos Habilitados (Abertura)"},
    {"GBEventsClose", P::Geral2, "Eventos Habilitados (Fechamento)"},
    {"GBZoneSettings", P::Zonas, "Configurações das zonas"},
    {"GBAccounts", P::Comunicacao, "Contas de monitoramento"},
    {"GBDialling", P::Comunicacao, "Discagem"},
    {"GBRemoteAccess", P::Comunicacao, "Acesso Remoto"},
    {"GBPeriodicTest", P::Comunicacao, "Teste Periodico"},
    {"GBReportOptions", P::Comunicacao, "Configurações Gerais"},
    {"GBPGM1", P::Pgm, "PGM 1"},
    {"GBPGM2", P::Pgm, "PGM 2"},
    {"GBServer1", P::MonitoramentoIp, " Servidor 1 "},
    {"GBServer2", P::MonitoramentoIp, " Servidor 2 "},
    {"GBEthIP", P::Ethernet, " Configurações IP "},
    {"GBEthLinkTest", P::Ethernet, " Teste de Link "},
    {"GBChip1", P::Gprs, " Chip 1 "},
    {"GBChip2", P::Gprs, " Chip 2 "},
    {"GBGprsDns", P::Gprs, " Servidores DNS "},
    {"GBGprsLinkTest", P::Gprs, " Teste de LINK "},
    {"GBGprsReconnect", P::Gprs, "Tempo entre reconexões"},
    {"GBAlternativePaths", P::Gprs, ""},
};

// Indexed by the numeric value of PageId, so the captions must keep the order of that enumeration.
// A new page needs its caption at the same position and a larger array size.
constexpr std::array<std::string_view, 11> kPageCaptions{
    "Geral 1",      "Geral 2",          "Zonas",    "Senhas", "Comunicação", "PGM", "Mensagens",
    "Cód. Eventos", "Monitoramento IP", "Ethernet", "GPRS"};

// A list index from a stored value: an index beyond the list selects its last entry.
int listIndex(int value, std::size_t items) {
  // With four items a stored 7 selects index 3. An empty list gives -1, which the write side
  // treats as no selection and so leaves the stored byte alone.
  return std::min(value, static_cast<int>(items) - 1);
}

// Stores a list selection; no selection leaves the byte as it is.
void storeSelection(int selection, std::uint8_t& byte) {
  if (selection >= 0)
    byte = static_cast<std::uint8_t>(selection);
}

// Inverse of updateAccount: each stored byte is decoded and then printed as two hexadecimal
// digits, first byte first. Decoded values 0x12 and 0x34 appear as 1234.
std::string showAccount(std::span<const std::uint8_t> img, std::size_t offset) {
  return common::hexPair(DecodeDigitPair(img[offset])) +
         common::hexPair(DecodeDigitPair(img[offset + 1]));
}

// Writes one account pair by pair; false at the first pair that is not hexadecimal.
bool updateAccount(std::string_view text, std::span<std::uint8_t> img, std::size_t offset) {
  // Starts from four zeros, so blanks and missing characters count as 0 in their own position. The
  // text 12 becomes 1200, while a blank followed by 12 becomes 0120. Characters after the fourth
  // are ignored.
  std::array<char, 4> chars{'0', '0', '0', '0'};
  for (std::size_t i = 0; i < chars.size() && i < text.size(); ++i) {
    if (text[i] != ' ')
      chars[i] = text[i];
  }
  // The first byte is stored before the second pair is examined. For 12G4 the byte for 12 is
  // written and then the function returns false, leaving the account half updated; callers must
  // discard the image in that case.
  for (std::size_t pair = 0; pair < 2; ++pair) {
    const auto hi = common::hexDigitValue(chars[2 * pair]);
    const auto lo = common::hexDigitValue(chars[2 * pair + 1]);
    if (!hi || !lo)
      return false;
    // Both digits are joined into one value before encoding, so 1 and A give 0x1A, which
    // EncodeDigitPair turns into the stored form.
    img[offset + pair] = EncodeDigitPair(static_cast<std::uint8_t>((*hi << 4) | *lo));
  }
  return true;
}

// Copies the two bytes without checking them. showField calls it after isValidTime has accepted
// them or after it has zeroed them.
TimeOfDay timeAt(std::span<const std::uint8_t> img, std::size_t offset) {
  return {img[offset], img[offset + 1]};
}

}  // namespace

// The value is used as an index without a range check, so the page must be one of the enumerators
// that has a caption.
std::string_view pageCaption(PageId page) {
  return kPageCaptions[static_cast<std::size_t>(page)];
}

// The span refers to a constant with static storage, so it and pointers to its entries stay valid
// for as long as the program runs. Entries come in table order.
std::span<const FieldEntry> fieldCatalogue() {
  return kCatalogue;
}

// Linear search by exact name; returns null for an unknown group, so callers must test the result.
const FieldGroup* findGroup(std::string_view name) {
  for (const FieldGroup& g : kGroups) {
    if (g.name == name)
      return &g;
  }
  return nullptr;
}

// Relies on position rather than on a search, so an entry inserted above the selector would be
// returned in its place.
const FieldEntry& modelSelectorField() {
  return kCatalogue.front();
}

const FieldEntry& sixDigitCodesField() {
  // Finds the entry by its bound flag, not by its name, and does so once, on the first call. The
  // result is dereferenced without a comparison against end, so the table must keep an entry bound
  // to this flag.
  static const FieldEntry& entry = *std::find_if(
      kCatalogue.begin(), kCatalogue.end(),
      [](const FieldEntry& e) { return e.flag == &S::ChkBoxSenhaSeisDigitos; });
  return entry;
}

// Matches the entry's own control name and returns null if there is none. The second button of a
// pair is not searched: RBDNS1 is found, but RBIP1, stored as offName, is not.
const FieldEntry* findField(std::string_view name) {
  for (const FieldEntry& e : kCatalogue) {
    if (e.name == name)
      return &e;
  }
  return nullptr;
}

// Gives the bytes an entry occupies, as offset and length. Spans of different entries can
// coincide, since flags and nibbles are reported as the whole byte they sit in.
FieldSpan fieldSpan(const FieldEntry& e) {
  switch (e.codec) {
    case C::Word:
    case C::Account:
    case C::Time:
    case C::OptionalTime:
      return {e.offset, 2};
    case C::Ipv4:
      return {e.offset, 4};
    case C::Text:
    case C::DigitText:
      return {e.offset, e.width};
    case C::Checks:
      // Rounds up to whole bytes: 8 items need (8 + 7) / 8 = 1 byte, 9 items need 2.
      return {e.offset, (e.items.size() + 7) / 8};
    case C::Model:
      // The model is kept in image.model, outside the byte array, so it gets an empty span placed
      // just past the end.
      return {ConfigImage::kSize, 0};
    default:
      return {e.offset, 1};
  }
}

// The reporting modes depend on the selected model, so that list comes from the presentation and
// the one in the table is passed over. Other entries use their fixed list.
std::span<const std::string_view> fieldItems(const FieldEntry& e, const EditorState& state) {
  if (e.rule == R::ReportModes)
    return state.presentation.RadioGroup4Items;
  return e.items;
}

// Needed after a model change has shortened the reporting mode list: index 4 with three modes left
// becomes 2. A selection of -1 stays as it is, and an empty list turns the selection into -1.
void keepSelectionsInItems(EditorState& state) {
  for (const FieldEntry& e : kCatalogue) {
    if (e.rule != R::ReportModes)
      continue;
    const int last = static_cast<int>(fieldItems(e, state).size()) - 1;
    if (state.*e.number > last)
      state.*e.number = last;
  }
}

// Changes the editors alone; the image takes the checked boxes when updateField next runs for
// these entries.
void checkEveryListBox(EditorState& state) {
  for (const FieldEntry& e : kCatalogue) {
    if (e.codec != C::Checks)
      continue;
    for (std::size_t i = 0; i < e.items.size(); ++i)
      e.setCheck(state, i, true);
  }
}

// Names the rules that fieldAvailability answers with something other than its default. A rule
// added to one of the two switches has to be added to the other.
bool isPresentationRule(FieldRule rule) {
  switch (rule) {
    case R::SecondPgm:
    case R::AuxOverload:
    case R::SensorWiring:
    case R::PanelModel:
    case R::EventLists:
    case R::DtmfLevel:
      return true;
    default:
      return false;
  }
}

FieldAvailability fieldAvailability(const FieldEntry& e, const EditorPresentation& p,
                                    const common::PanelSession& session) {
  // Worked out from the session on each call, so the answer has to be asked for again after the
  // session changes.
  const common::FirmwareFeatures panel = common::firmwareFeatures(session);
  switch (e.rule) {
    case R::SecondPgm:
      return {true, p.pgm2Enabled, true};
    case R::AuxOverload:
      return {true, p.ChkBoxSobrecargaAuxEnabled, true};
    case R::SensorWiring:
      return {true, p.RadioGroup5Enabled, true};
    case R::PanelModel:
      // The selector is locked while connected, because the connected panel then determines the
      // model (see FollowPanelModel).
      return {true, !session.Connected, true};
    case R::EventLists:
      return {true, panel.eventLists, true};
    case R::DtmfLevel:
      // Unlike the other rules, this one leaves the second member true and lets the first and
      // third follow the firmware feature.
      return {panel.dtmfLevel, true, panel.dtmfLevel};
    default:
      return {};
  }
}

// Loads one entry from the image into its editor. The image is not const because the Time codec
// may repair the bytes it reads.
void showField(const FieldEntry& e, ConfigImage& image, EditorState& s) {
  const std::span<const std::uint8_t> img = image.bytes;
  // The Model entry has no offset in the byte array, so its value is taken from image.model; the
  // other codecs start from the byte at their offset.
  const std::uint8_t b = e.codec == C::Model ? image.model : img[e.offset];
  switch (e.codec) {
    case C::Bit:
      s.*e.flag = TestBit(b, e.bit);
      break;
    case C::Byte:
      // An out-of-range byte is shown as the nearest limit, and the next update stores that limit:
      // 3 at offset 563, where the minimum is 10, is shown as 10 and written back as 10.
      s.*e.number = std::clamp<int>(b, e.min, e.max);
      break;
    case C::Word:
      s.*e.number = std::clamp<int>(readU16(img, e.offset), e.min, e.max);
      break;
    case C::DigitNibble:
      // The upper half of the byte is ignored here, and updateField writes it as zero. No lower
      // clamp is needed because the decoded value is unsigned.
      s.*e.number = std::min<int>(DecodeDigitPair(b & 0x0F), e.max);
      break;
    case C::Selection:
      // Uses fieldItems rather than e.items so that the reporting mode is limited by the current
      // model's list. Shown before the presentation is set, it would be cut to the wrong length.
      s.*e.number = listIndex(b, fieldItems(e, s).size());
      break;
    case C::DigitSelection:
      s.*e.number = listIndex(DecodeDigitPair(b), e.items.size());
      break;
    case C::LowNibbleSelection:
      s.*e.number = listIndex(b & 0x0F, e.items.size());
      // The low half holds the event and the high half the mode. A byte of 0x32 gives event 2 here
      // and mode 3 in the next case, each limited to its list.
      break;
    case C::HighNibbleSelection:
      s.*e.number = listIndex(b >> 4, e.items.size());
      break;
    case C::Ipv4:
      s.*e.text = readIpv4(img, e.offset);
      break;
    case C::Text:
      s.*e.text = readText(img, e.offset, e.width);
      break;
    case C::DigitText:
      s.*e.text = readDigitText(img, e.offset, e.width);
      break;
    case C::Account:
      s.*e.text = showAccount(img, e.offset);
      break;
    case C::Time:
      // The zeros go into the image itself, and img views the same bytes, so the read that follows
      // yields 00:00.
      if (!isValidTime(img, e.offset)) {
        image.bytes[e.offset] = 0;
        image.bytes[e.offset + 1u] = 0;
      }
      s.*e.time = timeAt(img, e.offset);
      break;
    case C::OptionalTime:
      // An invalid time is how the image says that the option is off; the time then falls back to
      // its default. The check box entry and the time entry both run this same decoding, so their
      // order does not matter.
      s.*e.flag = isValidTime(img, e.offset);
      s.*e.time = s.*e.flag ? timeAt(img, e.offset) : TimeOfDay{};
      break;
    case C::Checks:
      for (std::size_t i = 0; i < e.items.size(); ++i)
        e.setCheck(s, i, testIndexBit(img, e.offset, static_cast<int>(i)));
      break;
    case C::Model:
      // The limit is the number of models, so a stored model beyond the table is shown as its last
      // row.
      s.*e.number = listIndex(b, kModelCount);
      break;
  }
}

// Stores one entry's editor value in the image. It does not consult fieldAvailability, so whether
// a disabled or hidden editor is written is the caller's decision. panelFirmware matters for entry
// times alone.
bool updateField(const FieldEntry& e, const EditorState& s, ConfigImage& image,
                 std::uint8_t panelFirmware) {
  const std::span<std::uint8_t> img = image.bytes;
  switch (e.codec) {
    case C::Bit:
      PutBit(img[e.offset], e.bit, s.*e.flag);
      break;
    case C::Byte:
      // The clamp has to come before the narrowing: 300 becomes 255, where a bare cast would store
      // 44.
      img[e.offset] = static_cast<std::uint8_t>(std::clamp(s.*e.number, e.min, e.max));
      // Firmware that cannot take 0 seconds gets entry times of at least 1 second.
      if (e.rule == R::EntryTime && !common::firmwareFeatures(panelFirmware).zeroEntryTime &&
          img[e.offset] == 0)
        img[e.offset] = 1;
      break;
    case C::Word:
      // Same order as for Byte: port 70000 is limited to 9999, whereas casting first would wrap it
      // to 4464.
      writeU16(img, e.offset, static_cast<std::uint16_t>(std::clamp(s.*e.number, e.min, e.max)));
      break;
    case C::DigitNibble:
      img[e.offset] =
          EncodeDigitPair(static_cast<std::uint8_t>(std::clamp(s.*e.number, e.min, e.max))) & 0x0F;
      break;
    case C::Selection:
      storeSelection(s.*e.number, img[e.offset]);
      break;
    case C::DigitSelection:
      // With nothing selected the byte keeps its value. Otherwise the whole byte is replaced and
      // its upper half becomes zero, unlike the nibble codecs below.
      if (s.*e.number >= 0)
        img[e.offset] = EncodeDigitPair(static_cast<std::uint8_t>(s.*e.number)) & 0x0F;
      break;
    case C::LowNibbleSelection:
      if (s.*e.number >= 0) {
        // Keeps the other half, which belongs to the mode entry: event 5 written into 0x32 gives
        // 0x35.
        img[e.offset] = static_cast<std::uint8_t>((img[e.offset] & 0xF0) | (s.*e.number & 0x0F));
      }
      break;
    case C::HighNibbleSelection:
      if (s.*e.number >= 0) {
        // Mirror of the case above: mode 1 written into 0x35 gives 0x15, with the event untouched.
        img[e.offset] =
            static_cast<std::uint8_t>((img[e.offset] & 0x0F) | ((s.*e.number & 0x0F) << 4));
      }
      break;
    case C::Ipv4:
      writeIpv4(img, e.offset, s.*e.text);
      break;
    case C::Text:
      writeText(img, e.offset, e.width, s.*e.text);
      break;
    case C::DigitText:
      writeDigitText(img, e.offset, e.width, s.*e.text);
      break;
    case C::Account:
      // The one branch that can report failure. The first of the two account bytes may already
      // have changed when it does.
      return updateAccount(s.*e.text, img, e.offset);
    case C::Time:
      writeTime(img, e.offset, s.*e.time);
      break;
    case C::OptionalTime:
      // The box and the time field share the two bytes: the box clears them, the
      // time field writes them while the box is checked.
      if (!(s.*e.flag)) {
        // 0xFF is no valid hour or minute, so showField reads these bytes back as an unchecked
        // box. While the box is checked its own entry writes nothing, so the time entry must be
        // updated as well for the time to reach the image.
        img[e.offset] = 0xFF;
        img[e.offset + 1u] = 0xFF;
      } else if (e.editor == E::TimeEdit) {
        writeTime(img, e.offset, s.*e.time);
      }
      break;
    case C::Checks:
      for (std::size_t i = 0; i < e.items.size(); ++i)
        putIndexBit(img, e.offset, static_cast<int>(i), e.check(s, i));
      // Runs after the loop so that it overrides a cleared box: the forced event is stored as set
      // even if the user unchecked it. The editor itself is not changed.
      if (e.forcedItem >= 0)
        putIndexBit(img, e.offset, e.forcedItem, true);
      break;
    case C::Model:
      // Stores the index held by the model table row, not the raw selector value.
      image.model = modelByIndex(s.*e.number).index;
      break;
  }
  return true;
}

}  // namespace zelvox::image
