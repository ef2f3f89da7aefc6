/*
 * Maps a trouble number and a panel model to the text for the trouble list. Numbers fall into
 * three consecutive blocks: 0..39 come straight from a table, 40..87 are sensor batteries whose
 * zone number depends on the model, and 88..119 are zone troubles found by range. In the last two
 * blocks the zone number is the index minus an offset.
 */
#include "online/trouble_texts.h"

#include <array>
#include <string_view>

#include "online/panel_status.h"

namespace zelvox::online {
namespace {

// Troubles 0..39 have fixed texts; unassigned bits show their own index.
constexpr std::array<std::string_view, 40> kFixedTexts = {
    "Falta de rede elétrica",
    "Bateria baixa",
    "Bateria ausente ou invertida",
    "Bateria em curto-circuito",
    "Sobrecarga na saída auxiliar",
    "05",
    "06",
    "07",
    "Problema teclado 1",
    "Problema teclado 2",
    "Problema teclado 3",
    "Problema teclado 4",
    "Problema receptor 1",
    "Problema receptor 2",
    "Problema receptor 3",
    "Problema receptor 4",
    "16",
    "17",
    "18",
    "19",
    "20",
    "21",
    "22",
    "23",
    "24",
    "25",
    "26",
    "27",
    "Tamper teclado 1",
    "Tamper teclado 2",
    "Tamper teclado 3",
    "Tamper teclado 4",
    "Corte do fio da sirene",
    "Curto-circuito no fio da sirene",
    "Corte de linha telefônica",
    "Falha ao comunicar evento",
    "36",
    "37",
    "38",
    "39",
};

// Troubles 88..119: a zone text, the zone number being index - offset.
struct ZoneTroubleRange {
  int first;
  int last;
  std::string_view prefix;
  int offset;
};

// Zones 9 and 10 have no entry, so each text needs two ranges whose offsets differ by 2: 95 - 87 =
// 8, but 96 - 85 = 11.
constexpr std::array<ZoneTroubleRange, 4> kZoneRanges = {{
    {88, 95, "Tamper na zona ", 87},             // zones 1..8
    {96, 103, "Tamper na zona ", 85},            // zones 11..18
    {104, 111, "Curto-circuito na zona ", 103},  // zones 1..8
    {112, 119, "Curto-circuito na zona ", 101},  // zones 11..18
}};

// Troubles 40..87: low battery of a wireless sensor; the first wireless zone depends on the
// model.
constexpr int kSensorBatteryFirst = 40;
constexpr int kSensorBatteryLast = 87;
constexpr std::string_view kSensorBatteryPrefix = "Bateria baixa em sensor da zona ";

struct SensorZoneOffset {
  std::uint8_t model;
  int offset;
};

// Each offset is 40 minus the model's first wireless zone, as in 40 - 18 = 22 for the 510. A model
// not listed, such as the 518 NE, gets empty texts for 40..87.
constexpr std::array<SensorZoneOffset, 3> kSensorZoneOffsets = {{
    {kModel508RF, 29},  // zones 11..58
    {kModel510, 22},    // zones 18..65
    {kModel518, 16},    // zones 24..71
}};

}  // namespace

std::string TroubleText(int index, std::uint8_t panelModel) {
  // This check also guards the table access below, where a negative index would become a huge
  // size_t.
  if (index < 0 || index >= kTroubleCount) {
    return {};
  }
  if (index < static_cast<int>(kFixedTexts.size())) {
    return std::string(kFixedTexts[static_cast<std::size_t>(index)]);
  }
  if (index >= kSensorBatteryFirst && index <= kSensorBatteryLast) {
    for (const SensorZoneOffset& entry : kSensorZoneOffsets) {
      if (entry.model == panelModel) {
        return std::string(kSensorBatteryPrefix) + std::to_string(index - entry.offset);
      }
    }
    // The text is empty, but the trouble ticker still counts such a trouble as found.
    return {};
  }
  for (const ZoneTroubleRange& range : kZoneRanges) {
    if (index >= range.first && index <= range.last) {
      return std::string(range.prefix) + std::to_string(index - range.offset);
    }
  }
  return {};
}

}  // namespace zelvox::online
