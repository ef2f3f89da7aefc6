#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "messages/name_grid_texts.h"

namespace zelvox::image {

// Grid sizes, header row included.
inline constexpr int kPassGridRows = 65;  // row 0 header, row s + 1 = code slot s (0-63)
inline constexpr int kPassGridCols = 7;
inline constexpr int kZonesGridRows = 49;  // row 0 header, row z = zone z (1-48)
inline constexpr int kZonesGridCols = 9;
inline constexpr int kPhonesGridRows = 10;  // row 0 header, rows 1-8 shown, row 9 hidden (slot 9)
inline constexpr int kPhonesGridCols = 3;
inline constexpr int kEventsOpenCount = 40;
inline constexpr int kEventsCloseCount = 25;

// How the configuration pages present themselves under the selected model.
// Filled by ApplyModelProfile (model rows) and ShowEEPROM (sensor wiring); the
// window follows these flags with the connected panel's rules (see
// fieldAvailability), the image code never reads them back.
struct EditorPresentation {
  int zoneCount = 24;                // zones shown and written
  int ZonesGridRowCount = 25;        // zoneCount + 1
  int SGNameZonesRowCount = 25;      // zoneCount + 1
  bool pgm2Enabled = false;          // RadioGroupPGM2 and RadioGroupPGM2mode
  bool networkPagesVisible = false;  // "Monitoramento IP", "Ethernet", "GPRS"
  bool ChkBoxSobrecargaAuxEnabled = false;
  std::span<const std::string_view> RadioGroup4Items;  // reporting mode list of the model
  bool RadioGroup5Enabled = true;                      // sensor wiring selector
  // Set by ShowEEPROM and UpdateEEPROM: bring the "Geral 1" page to the front.
  // The window clears it once it has done so.
  bool firstPageToFront = false;
};

// Everything the configuration editors hold, one member per control, named after
// the control. Numeric editors hold their spin value, check boxes bool, radio
// groups and lists the selected item index (-1 = no selection), IP fields their
// dotted text, time fields hour and minute. All texts (grid cells, text fields,
// account fields) are Windows-1252 bytes, as in the image.
struct EditorState {
  // --- Page "Geral 1" -------------------------------------------------------
  int RadioGroup_modelo_KVR = 0;  // model selector: index into kPanelModels

  // OptionFlags 675-680, one box per bit.
  bool ChkBoxPartitioning = false;               // 675.0 "Particionamento"
  bool ChkBoxFastArm = false;                    // 675.1
  bool ChkBoxBeepOnArmDis = false;               // 675.2
  bool CheckBox_AtvOpenZones = false;            // 675.3
  bool ChkBoxSenhaSeisDigitos = false;           // 675.4 six-digit user codes
  bool CbAutoAtivPartA = false;                  // 675.5
  bool CbAutoAtivPartB = false;                  // 675.6
  bool CbCRemotoClrMem = false;                  // 675.7
  bool CbSilentPanic_0 = false;                  // 676.0
  bool CbPanic_2 = false;                        // 676.1
  bool CbEmMed_5 = false;                        // 676.2
  bool CbFire_8 = false;                         // 676.3
  bool CbReqManut_Enter = false;                 // 676.4
  bool CBBackLight = false;                      // 676.5
  bool CBSirenShowTbl = false;                   // 676.6
  bool CBMaxTrigByZoneOpening = false;           // 676.7 (page "Zonas")
  bool ChkBoxBloqueioReset = false;              // 677.0
  bool ChkBoxBloqueioControleRemoto = false;     // 677.1
  bool ChkBoxBloqueioTeclado = false;            // 677.2
  bool ChkBoxBloqueioAcessoTelefone = false;     // 677.3
  bool CBresendtrouble_atv = false;              // 677.4
  bool CBDetectLowBatRF = false;                 // 677.5
  bool CBBlockShowClock = false;                 // 677.6
  bool ChkBoxSensorCorteSirene = false;          // 678.0
  bool ChkBoxSensorCurtoCircuitoSirene = false;  // 678.1
  bool ChkBoxSensorCorteLinha = false;           // 678.2
  bool ChkBoxCallBack = false;                   // 679.0 (page "Comunicação")
  bool ChkBoxSobrePosSecretEletr = false;        // 679.1
  bool ChkBoxRealTimeReport = false;             // 679.2
  bool CBBatteryLevel = false;                   // 679.3
  bool CBBlockRepTblEv = false;                  // 679.4
  bool CBBlockRepWrongCode = false;              // 679.5
  bool ChkBoxSobrecargaAux = false;              // 680.0 (disabled on KVR 508 RF, still written)
  bool ChkBoxProblemaBarram = false;             // 680.1
  bool ChkBoxProblemaSirene = false;             // 680.2
  bool ChkBoxCorteLinha = false;                 // 680.3
  bool ChkBoxSabotagemFiacao = false;            // 680.4
  bool ChkBoxNaoGerarDisparos = false;           // 680.5

  int SpinEdit2 = 30;  // entry time A, seconds (0-255)
  int SpinEdit3 = 30;  // entry time B, seconds (0-255)
  int SpinEdit5 = 30;  // exit time, seconds (0-255)
  int SpinEdit6 = 15;  // siren time, minutes (0-99)
  int SpinEdit8 = 0;   // inactivity time before auto-arming, minutes (0-99)
  TimeOfDay Time1{};   // auto-arming time

  // --- Page "Geral 2" -------------------------------------------------------
  int RadioGroup5 = 0;                                     // sensor wiring, 0-7
  std::array<bool, kEventsOpenCount> CLBEventosHabOpen{};  // item i checked = event reported
  std::array<bool, kEventsCloseCount> CLBEventosHabClose{};

  // --- Page "Zonas" -------------------------------------------------------
  int SpinEdit_max_trig = 0;  // triggers before a zone is cancelled (0-9)
  int SpinEdit4 = 30;         // smart zone time, seconds (10-255)
  // ZonesGrid[row][col]: row 0 headers, row z = zone z. Columns: 0 zone number,
  // 1 partition ("0" A, "1" B, "2" none), 2 enabled, 3 type ("0"-"6": Comum,
  // Temporizada, Seguidora, 24 horas, Pânico, Emergência Médica, Incêndio),
  // 4 fast, 5 smart, 6 silent, 7 the column headed "N/A", 8 chime; yes/no
  // columns hold "1" or "0". Rows above the zone count keep whatever they hold.
  std::array<std::array<std::string, kZonesGridCols>, kZonesGridRows> ZonesGrid;

  // --- Page "Senhas" ------------------------------------------------------
  // PassGrid[row][col]: row 0 headers, row s + 1 = code slot s. Columns: 0 label,
  // 1 code digits 1-4, 2 partition A, 3 partition B, 4 arm only, 5 bypass
  // ("1"/"0"), 6 (hidden) code digits 5-6. An empty column 1 = no code.
  std::array<std::array<std::string, kPassGridCols>, kPassGridRows> PassGrid;

  // --- Page "Comunicação" -------------------------------------------------
  std::string MaskEdit1 = "0000";   // account "Conta 0": four hex digits (0-9, B-F)
  std::string MaskEdit2 = "0000";   // account "Conta 1"
  int RadioGroup2 = 0;              // protocol of monitoring #1 (0-2)
  int RadioGroup3 = 0;              // protocol of monitoring #2 (0-2)
  int RadioGroup4 = 0;              // reporting mode (index into presentation.RadioGroup4Items)
  int SEDTMFLevel = 1;              // DTMF amplitude (0-2)
  int SpinEdit1 = 0;                // rings before answering (0-20)
  int SpinEdit7 = 0;                // periodic test interval, hours (0-240)
  bool CBPeriodicTestTime = false;  // periodic test at a time of day; shows DTHoraTestePeriodico
  TimeOfDay DTHoraTestePeriodico{};
  int SpinEdit_trytocall = 9;  // dialling attempts (1-9)
  // PhonesGrid[row][col]: row 0 headers, row k = phone slot k (1-9; row 9 is
  // never shown). Columns: 0 slot label, 1 function, 2 number text.
  std::array<std::array<std::string, kPhonesGridCols>, kPhonesGridRows> PhonesGrid;

  // --- Page "PGM" ---------------------------------------------------------
  int RadioGroupPGM1 = 0;      // PGM 1 event (0-12)
  int RadioGroupPGM1mode = 0;  // PGM 1 mode (0-9)
  int RadioGroupPGM2 = 0;      // PGM 2 event (0-12)
  int RadioGroupPGM2mode = 0;  // PGM 2 mode (0-9)

  // --- Page "Monitoramento IP" --------------------------------------------
  std::string JvIPAddress1 = "0.0.0.0";  // server 1 address
  int SEPortaIP1 = 9009;                 // server 1 port (1024-9999)
  std::string EdtDNSDestino1;            // server 1 host name (at most 40 characters)
  bool RBDNS1 = false;                   // server 1 by host name; false = RBIP1 checked
  bool CBIP1enabled = false;
  std::string JvIPAddress2 = "0.0.0.0";
  int SEPortaIP2 = 9009;
  std::string EdtDNSDestino2;
  bool RBDNS2 = false;  // false = RBIP2 checked
  bool CBIP2enabled = false;
  int RGEthGPRSPrio = 2;  // link priority (0-3), "Ethernet depois GPRS"

  // --- Page "Ethernet" ----------------------------------------------------
  bool RBDHCPEnabled = false;  // address by DHCP; false = RadioButton6 checked
  std::string JvIPLocal = "192.168.1.100";
  std::string JvIPSubNetMask = "255.255.255.0";
  std::string JvIPGateway = "192.168.1.1";
  std::string JvIPDNSServer1 = "0.0.0.0";
  std::string JvIPDNSServer2 = "0.0.0.0";
  int SEEthTestTime = 1;  // Ethernet link test period, minutes (0-255)

  // --- Page "GPRS" --------------------------------------------------------
  bool CBChip1Enabled = false;
  std::string EdtLoginOperadora1;  // 16 characters
  std::string EdtSenhaOperadora1;  // 16 characters, shown masked
  std::string EdtAPNOperadora1;    // 34 characters
  std::string MEPINOperadora1 = "0000";
  bool CBChip2Enabled = false;
  std::string EdtLoginOperadora2;
  std::string EdtSenhaOperadora2;
  std::string EdtAPNOperadora2;
  std::string MEPINOperadora2 = "0000";
  bool CBSMSEnabled = false;  // hidden group: carries its bit as loaded
  bool CBCSDEnabled = false;  // hidden group: carries its bit as loaded
  std::string JvIPDNSServerPri = "0.0.0.0";
  std::string JvIPDNSServerSec = "0.0.0.0";
  int SEGPRSTestTime = 1;          // GPRS link test period, minutes (0-255)
  int SEGPRSReconnectionTime = 5;  // wait before reconnecting, minutes (0-20)

  // --- Page "Mensagens" (filled by ShowMessages, read by UpdateMessages) -----
  messages::NameGridTexts names;

  EditorPresentation presentation;
};

// The model the selector holds: an index into kPanelModels.
inline int selectedModel(const EditorState& s) {
  return s.RadioGroup_modelo_KVR;
}
inline void selectModel(EditorState& s, int index) {
  s.RadioGroup_modelo_KVR = index;
}

// Whether the user codes have six digits (the option of "Geral 1"): the code grid
// shows and takes six digits, and the image's code pairs are read as such.
inline bool sixDigitCodes(const EditorState& s) {
  return s.ChkBoxSenhaSeisDigitos;
}

// Codes that a fresh configuration starts with; the shipped values are the
// panel's factory codes. The access password also seeds the stored password
// setting, so a caller may pass the setting's own default here.
struct FactoryCodes {
  std::string masterCode = "8306";        // slot 0 ("Master"), four digits
  std::string installerCode = "8462";     // slot 62 ("Instalador"), four digits
  std::string accessPassword = "502413";  // slot 63 ("Config. Remota"), six digits
};

// The editors as the program starts, before the first UpdateEEPROM: control
// defaults, grid headers and labels, the three factory codes, both event lists
// fully checked and the initial name grids.
EditorState defaultEditorState(const FactoryCodes& codes = {});

}  // namespace zelvox::image
