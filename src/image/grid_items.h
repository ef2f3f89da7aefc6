#pragma once

#include <array>
#include <string_view>

namespace zelvox::image {

// Items of the grids' choice editors, in index order: a cell holds the index of
// its item as decimal text. UTF-8.

// Users grid: partition A and B (ComboBox1), arming (ComboBox3), bypass (ComboBox2).
inline constexpr std::array<std::string_view, 2> kPartitionRightItems{"Bloqueada na partição",
                                                                      "Permitida na partição"};
inline constexpr std::array<std::string_view, 2> kArmingItems{"Ativa e Desativa", "Somente Ativa"};
inline constexpr std::array<std::string_view, 2> kBypassItems{"Negado", "Permitido"};

// Zones grid: partition (ComboBox5), type (ComboBox6), yes/no (ComboBox9).
inline constexpr std::array<std::string_view, 3> kZonePartitionItems{"Partição A", "Partição B",
                                                                     "Nenhuma"};
inline constexpr std::array<std::string_view, 7> kZoneTypeItems{
    "Comum", "Temporizada", "Seguidora", "24 horas", "Pânico", "Emergência Médica", "Incêndio"};
inline constexpr std::array<std::string_view, 2> kYesNoItems{"Não", "Sim"};

// Shown in cells that do not apply to the slot or the model.
inline constexpr std::string_view kNotApplicable = "N/A";

}  // namespace zelvox::image
