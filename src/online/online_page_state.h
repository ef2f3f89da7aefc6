#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvox::online {

// Display modes of RGShowZoneMode.
enum class ZoneDisplayMode : int { Complete = 0, OpenZones = 1, ViolatedZones = 2 };

struct LightState {
  bool visible = true;
  bool lit = false;
  friend bool operator==(const LightState&, const LightState&) = default;
};

struct ButtonState {
  std::string caption;
  bool enabled = true;
  bool visible = true;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

struct PickerDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const PickerDate&, const PickerDate&) = default;
};

struct PickerTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const PickerTime&, const PickerTime&) = default;
};

// The computer's local date and time, handed in by the caller so that the clock pickers can
// follow it (and tests can fix it).
struct LocalDateTime {
  PickerDate date;
  PickerTime time;
};

// Items of the arm-mode selector RGSelAtvDtvMode.
inline constexpr const char* kArmModeComplete = "Completo";
inline constexpr const char* kArmModeNight = "Noturno";
inline constexpr const char* kArmModeBoth = "A+B";
inline constexpr const char* kArmModePartitionA = "Partição A";
inline constexpr const char* kArmModePartitionB = "Partição B";

inline constexpr int kTroubleRows = 6;         // rows of SGShowTrouble
inline constexpr int kTroubleVisibleRows = 4;  // rows 0..3 are shown
inline constexpr int kTroubleCurrentRow = 5;   // the selected row, outside the shown part

// Everything the Online page (TabSheet7) shows, as plain data: the window paints it and
// writes back only what the user changes directly (RGShowZoneMode, RGSelAtvDtvMode's
// selection, CheckBox2 and the two clock pickers). Texts are UTF-8. Member names are the
// names of the controls they drive.
struct OnlinePageState {
  // "Status do sistema": partitions A and B armed.
  LightState LED_A{false, false};
  LightState LED_B{false, false};
  std::string Label2;  // "Partição A" once a status reply arrived
  std::string Label3;  // "Partição B"

  // "Saídas PGM e sirene"; shown only on firmware above 1.1.
  bool GBStatusPGMVisible = false;
  LightState JvLEDSirene;
  LightState JvLEDPGM1;
  LightState JvLEDPGM2;
  bool LbPGM2Visible = true;
  ButtonState BtnSirene{"Desliga sirene"};
  ButtonState BtnPGM1{"Liga PGM 1"};
  ButtonState BtnPGM2{"Liga PGM 2"};

  // "Alimentação", "Firmware" and "Ajuste de Horário / Data" labels.
  std::string Label4;   // supply voltage
  std::string Label5;   // battery voltage
  std::string Label23;  // model
  std::string Label24;  // firmware version
  std::string Label19;  // panel time
  std::string Label20;  // panel date

  // Arming.
  std::vector<std::string> RGSelAtvDtvModeItems{kArmModeComplete, kArmModeNight};
  int RGSelAtvDtvModeIndex = 0;
  bool RGSelAtvDtvModeEnabled = true;
  ButtonState BtnAtvDtv{"Ativar"};
  ButtonState BtnLimparDisparos{"Limpar disparos"};

  // Clock setting: CheckBox2 "Ajustar pela data e hora do computador".
  bool CheckBox2 = true;
  PickerDate DateTimePicker1;  // date
  PickerTime DateTimePicker2;  // time, shown as HH:mm
  bool DateTimePickersEnabled = true;
  ButtonState Button4{"Enviar"};
  ButtonState Button5{"Cancelar anulação de zonas"};

  // Zone grid DrawGrid1: display mode and blinking. The grid is repainted whenever
  // ZoneGridDirty is set (the window clears it after painting).
  ZoneDisplayMode RGShowZoneMode = ZoneDisplayMode::Complete;
  std::uint8_t BlinkCounter = 0;
  bool BlinkPhase = false;  // violated zones are highlighted while set
  bool ZoneGridDirty = true;

  // Trouble list SGShowTrouble: rows 0..3 visible, row 5 is always the current row.
  std::array<std::string, kTroubleRows> SGShowTrouble{};
};

}  // namespace zelvox::online
