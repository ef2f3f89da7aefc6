/*
 * Builds the label texts from raw fields of the status reply. Voltages are computed wholly in
 * integers: the supply and battery labels share one routine that scales the reading, rounds it to
 * a limited number of significant digits and then prints two decimals. The clock labels print
 * their bytes without checking their range.
 */
#include "online/status_texts.h"

#include <cstdio>

#include "common/hex_digits.h"
#include "online/panel_status.h"

namespace zelvox::online {
namespace {

// Volts per unit of the voltage readings, in units of 1e-5 V, so that the value is exact in
// integers and rounds the same way on every machine.
constexpr std::uint64_t kFactor518NE = 1492;
constexpr std::uint64_t kFactorOther = 1642;
constexpr std::uint64_t kScale = 100000;  // 1e-5 V units per volt
constexpr int kSignificantDigits = 4;
constexpr int kDecimals = 2;

// Zero yields 0 digits, so a voltage below 1 V counts as having no integer digits.
int DecimalDigits(std::uint64_t value) {
  int digits = 0;
  while (value > 0) {
    ++digits;
    value /= 10;
  }
  return digits;
}

std::uint64_t Pow10(int exponent) {
  std::uint64_t result = 1;
  for (int i = 0; i < exponent; ++i) {
    result *= 10;
  }
  return result;
}

}  // namespace

std::string ModelLabelText(std::uint8_t modelCode) {
  if (modelCode == kModel508RF) {
    return "Modelo: KVR 508 RF";
  }
  if (modelCode == kModel518NE) {
    return "Modelo: KVR 518 NE";
  }
  // The 5 is literal and the code supplies the other two digits: 0x10 gives "510".
  std::string text = "Modelo: KVR 5";
  text += common::hexPair(modelCode);
  return text;
}

std::string VersionLabelText(std::uint8_t firmware) {
  std::string text = "Versão: ";
  text += common::hexDigit(static_cast<std::uint8_t>(firmware >> 4));
  text += '.';
  text += common::hexDigit(firmware);
  return text;
}

std::string VoltageText(std::uint16_t raw, std::uint8_t modelCode,
                        std::string_view decimalSeparator) {
  // The factor is 64-bit, so the product is too: 840 x 1642 = 1379280 units, or 13.7928 V.
  const std::uint64_t exact = raw * (modelCode == kModel518NE ? kFactor518NE : kFactorOther);
  const int integerDigits = DecimalDigits(exact / kScale);
  // More integer digits leave fewer decimals: 13 V keeps two, 114 V one and 1076 V none.
  int kept = kSignificantDigits - integerDigits;
  if (kept > kDecimals) {
    kept = kDecimals;
  }
  if (kept < 0) {
    kept = 0;
  }
  // Round half up to `kept` decimals, then show two decimals.
  const std::uint64_t unit = kScale / Pow10(kept);
  // Adding half a unit before the truncating division rounds half up. Raw 840 has unit 1000,
  // giving 1379000 and "13,79"; raw 7000 is 11494000 with unit 10000, giving 11490000 and
  // "114,90".
  const std::uint64_t rounded = (exact + unit / 2) / unit * unit;
  const std::uint64_t hundredths = rounded / (kScale / 100);
  char decimals[3];
  std::snprintf(decimals, sizeof decimals, "%02u", static_cast<unsigned>(hundredths % 100));
  std::string text = std::to_string(hundredths / 100);
  text += decimalSeparator;
  text += decimals;
  return text;
}

std::string SupplyLabelText(std::uint16_t raw, std::uint8_t modelCode,
                            std::string_view decimalSeparator) {
  return "Tensão da Fonte: " + VoltageText(raw, modelCode, decimalSeparator) + "V";
}

std::string BatteryLabelText(std::uint16_t raw, std::uint8_t modelCode,
                             std::string_view decimalSeparator) {
  return "Tensão da Bateria: " + VoltageText(raw, modelCode, decimalSeparator) + "V";
}

std::string PanelTimeLabelText(std::uint8_t hour, std::uint8_t minute) {
  char text[64];
  std::snprintf(text, sizeof text, "Horário do painel: %.2d:%.2d", hour, minute);
  return text;
}

std::string PanelDateLabelText(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  char text[64];
  std::snprintf(text, sizeof text, "Data do painel: %d/%d/%d", day, month, year + 2000);
  return text;
}

}  // namespace zelvox::online
