/*
 * Checks the functions that turn raw panel bytes into status labels: model, version, voltages,
 * time and date. The tables pair an input with the literal text wanted, so a change in rounding,
 * padding or separator shows up as a differing string. The functions are called directly and no
 * state passes from one test to the next.
 */
#include "online/status_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zelvox::online {
namespace {

TEST(ModelAndVersionLabels, FollowTheReportedBytes) {
  struct Case {
    std::uint8_t model;
    const char* expected;
  };
  const Case cases[] = {
      {0x08, "Modelo: KVR 508 RF"}, {0x10, "Modelo: KVR 510"}, {0x18, "Modelo: KVR 518"},
      {0x1E, "Modelo: KVR 518 NE"}, {0x2A, "Modelo: KVR 52A"}, {0x00, "Modelo: KVR 500"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelLabelText(c.model), c.expected) << int(c.model);
  }
  // The version byte is read as two hex digits with a point between them, so 0xAF gives A.F and
  // not 10.15.
  EXPECT_EQ(VersionLabelText(0x12), "Versão: 1.2");
  EXPECT_EQ(VersionLabelText(0x13), "Versão: 1.3");
  EXPECT_EQ(VersionLabelText(0xAF), "Versão: A.F");
  EXPECT_EQ(VersionLabelText(0x90), "Versão: 9.0");
}

TEST(VoltageText, TwoDecimalsWithTheModelsFactorAndAtMostFourDigits) {
  struct Case {
    std::uint16_t raw;
    std::uint8_t model;
    const char* separator;
    const char* expected;
  };
  // The raw count is multiplied by a factor that depends on the model, rounded to four significant
  // digits and then written with two decimals. The factor for 0x10 works out as 0.01642, so 6400
  // gives 105.088, then 105.1, then 105,10.
  const Case cases[] = {
      {840, 0x10, ",", "13,79"},                               // 13.7928
      {880, 0x1E, ",", "13,13"},                               // 13.1296
      {880, 0x18, ",", "14,45"},                               // 14.4496
      {880, 0x08, ".", "14.45"},                               // the user's separator
      {0, 0x10, ",", "0,00"},        {30, 0x10, ",", "0,49"},  // 0.4926
      {500, 0x10, ",", "8,21"},                                // 8.21 exactly
      {609, 0x10, ",", "10,00"},      // 9.99978 rounds up into two integer digits
      {6091, 0x10, ",", "100,00"},    // 100.014: four significant digits leave 100.0
      {6400, 0x10, ",", "105,10"},    // 105.088 -> 105.1
      {65535, 0x10, ",", "1076,00"},  // 1076.08 -> 1076
      {65535, 0x1E, ",", "977,80"},   // 977.78 -> 977.8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VoltageText(c.raw, c.model, c.separator), c.expected) << c.raw << " " << int(c.model);
  }
}

TEST(VoltageAndClockLabels, CarryTheirPrefixes) {
  EXPECT_EQ(SupplyLabelText(840, 0x10), "Tensão da Fonte: 13,79V");
  EXPECT_EQ(BatteryLabelText(880, 0x1E, "."), "Tensão da Bateria: 13.13V");
  // Hour and minute are padded to two digits, unlike the day and month below.
  EXPECT_EQ(PanelTimeLabelText(7, 5), "Horário do painel: 07:05");
  EXPECT_EQ(PanelTimeLabelText(23, 59), "Horário do painel: 23:59");
  // The year byte is added to 2000, so 12 gives 2012 and 255 gives 2255.
  EXPECT_EQ(PanelDateLabelText(3, 9, 12), "Data do painel: 3/9/2012");
  EXPECT_EQ(PanelDateLabelText(31, 12, 255), "Data do painel: 31/12/2255");
}

}  // namespace
}  // namespace zelvox::online
