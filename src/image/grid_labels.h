#pragma once

#include <array>
#include <string>
#include <string_view>

#include "image/editor_state.h"

namespace zelvox::image {

// Fixed texts of the configuration grids (Windows-1252).
inline constexpr std::array<std::string_view, kPassGridCols> kPassGridHeaders{
    "Usu\xE1rio", "Senha", "Parti\xE7\xE3o A", "Parti\xE7\xE3o B", "Somente Ativa", "Bypass", ""};
inline constexpr std::array<std::string_view, kZonesGridCols> kZonesGridHeaders{
    "Zona",        "Parti\xE7\xE3o", "Ativa", "Tipo", "R\xE1pida",
    "Inteligente", "Silenciosa",     "N/A",   "Chime"};
inline constexpr std::array<std::string_view, kPhonesGridCols> kPhonesGridHeaders{
    " Telefone", " Fun\xE7\xE3o", " N\xFAmero"};
// Column 1 of phone rows 1-8.
inline constexpr std::array<std::string_view, 8> kPhoneFunctions{
    " Monitoramento #1", " Monitoramento #2", " Computador", " Pessoal #1",
    " Pessoal #2",       " Pessoal #3",       " Pessoal #4", " Pessoal #5"};

// Column 0 of PassGrid for code slot s (0-63): "Master", "1".."58", "59 / PGM1",
// "60 / PGM2", "Coação", "Instalador", "Config. Remota".
std::string passGridLabel(int slot);

// Column 0 of phone row k (1-8): seven spaces and the slot number; empty for row 9.
std::string phoneRowLabel(int row);

}  // namespace zelvox::image
