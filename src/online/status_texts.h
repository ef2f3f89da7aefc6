#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvox::online {

// Label texts of the Online page, UTF-8, built from the fields of the status reply.

// "Modelo: KVR 5" + the model code as two upper-case hex digits; "Modelo: KVR 508 RF" for
// 0x08 and "Modelo: KVR 518 NE" for 0x1E.
std::string ModelLabelText(std::uint8_t modelCode);

// "Versão: " + major nibble + "." + minor nibble, each as one hex digit (0x13 -> "Versão: 1.3").
std::string VersionLabelText(std::uint8_t firmware);

// A raw voltage reading in volts, fixed-point with two decimals and at most four significant
// digits, with `decimalSeparator` between the units and the decimals. The factor is 0.01492 V
// per unit on the 518 NE (model code 0x1E) and 0.01642 V on every other model.
std::string VoltageText(std::uint16_t raw, std::uint8_t modelCode,
                        std::string_view decimalSeparator = ",");

// "Tensão da Fonte: 13,79V" and "Tensão da Bateria: 13,79V".
std::string SupplyLabelText(std::uint16_t raw, std::uint8_t modelCode,
                            std::string_view decimalSeparator = ",");
std::string BatteryLabelText(std::uint16_t raw, std::uint8_t modelCode,
                             std::string_view decimalSeparator = ",");

// "Horário do painel: 07:05" and "Data do painel: 3/9/2012" (year byte + 2000).
std::string PanelTimeLabelText(std::uint8_t hour, std::uint8_t minute);
std::string PanelDateLabelText(std::uint8_t day, std::uint8_t month, std::uint8_t year);

}  // namespace zelvox::online
