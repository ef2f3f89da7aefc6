/*
 * Pins the mapping from a trouble index and a model byte to the text shown for it. The first test
 * samples the borders of the index ranges, where an off-by-one would show, and the second sweeps
 * the whole range for three wireless models. An empty string means there is no text, as for an
 * index outside 0 to 119.
 */
#include "online/trouble_texts.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "online/panel_status.h"

namespace zelvox::online {
namespace {

TEST(TroubleText, FixedAndZoneTexts) {
  struct Case {
    int index;
    std::uint8_t model;
    const char* expected;
  };
  // Low-battery texts start at index 40 with a first zone that depends on the model: 18 for 0x10,
  // so index 41 gives zone 19. Tamper and short-circuit texts skip zones 9 and 10, so 95 is zone 8
  // and 96 is zone 11. Indices without wording of their own give their two-digit number.
  const Case cases[] = {
      {0, 0x18, "Falta de rede elétrica"},
      {4, 0x18, "Sobrecarga na saída auxiliar"},
      {5, 0x18, "05"},
      {8, 0x18, "Problema teclado 1"},
      {15, 0x18, "Problema receptor 4"},
      {16, 0x18, "16"},
      {27, 0x18, "27"},
      {28, 0x18, "Tamper teclado 1"},
      {34, 0x18, "Corte de linha telefônica"},
      {35, 0x18, "Falha ao comunicar evento"},
      {39, 0x18, "39"},
      {40, 0x08, "Bateria baixa em sensor da zona 11"},
      {87, 0x08, "Bateria baixa em sensor da zona 58"},
      {41, 0x10, "Bateria baixa em sensor da zona 19"},
      {40, 0x10, "Bateria baixa em sensor da zona 18"},
      {87, 0x18, "Bateria baixa em sensor da zona 71"},
      {40, 0x1E, ""},  // no wireless zone numbering for this model
      {41, 0x00, ""},
      {88, 0x18, "Tamper na zona 1"},
      {95, 0x18, "Tamper na zona 8"},
      {96, 0x18, "Tamper na zona 11"},
      {103, 0x18, "Tamper na zona 18"},
      {104, 0x18, "Curto-circuito na zona 1"},
      {112, 0x18, "Curto-circuito na zona 11"},
      {119, 0x08, "Curto-circuito na zona 18"},
      {-1, 0x18, ""},
      {120, 0x18, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TroubleText(c.index, c.model), c.expected) << c.index << " model " << int(c.model);
  }
}

TEST(TroubleText, EveryBitHasATextOnTheWirelessModels) {
  // A numeric fallback such as 05 counts as text here; only an empty string fails.
  for (std::uint8_t model : {kModel508RF, kModel510, kModel518}) {
    for (int index = 0; index < kTroubleCount; ++index) {
      EXPECT_FALSE(TroubleText(index, model).empty()) << index << " model " << int(model);
    }
  }
}

}  // namespace
}  // namespace zelvox::online
