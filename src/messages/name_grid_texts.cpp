/*
 * Builds the name grids in their starting state and holds the length rules for editing a name
 * cell. Each grid is first created with all its rows blank and then filled by ranges, so rows
 * outside those ranges stay empty. Literals are UTF-8 in the source and are converted before being
 * stored, which makes one character one byte for the length rules.
 */
#include "messages/name_grid_texts.h"

#include <cstdio>

#include "messages/cp1252.h"

namespace zelvox::messages {
namespace {

// Number with at least two digits: 1 -> "01", 12 -> "12".
std::string twoDigits(std::size_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02zu", n);
  return buf;
}

struct GridText {
  std::string_view caption;
  std::string_view labelHeader;
  std::string_view textHeader;
};

// rows must reach the highest row that label() fills later, because label() indexes without a
// check.
NameGrid makeGrid(const GridText& t, std::size_t rows) {
  NameGrid g;
  g.caption = cp1252FromUtf8(t.caption);
  g.headers = {cp1252FromUtf8(t.labelHeader), cp1252FromUtf8(t.textHeader)};
  g.labels.assign(rows, std::string());
  g.texts.assign(rows, std::string());
  return g;
}

// Rows 1..count get label n (+ labelShift) and text prefix + two digits of
// (n + textShift), the usual labelling of a name grid.
void label(NameGrid& g, std::size_t first, std::size_t last, int labelShift,
           std::string_view prefix, int textShift) {
  const std::string p = cp1252FromUtf8(prefix);
  for (std::size_t n = first; n <= last; ++n) {
    // The sum is signed so that a negative shift works: user row 1 with shift -1 gets label "0"
    // and text "Usuário 00". A sum below zero would turn into a huge number in the text.
    g.labels[n - 1] = std::to_string(static_cast<long>(n) + labelShift);
    g.texts[n - 1] = p + twoDigits(static_cast<std::size_t>(static_cast<long>(n) + textShift));
  }
}

}  // namespace

NameGridTexts initialNameGridTexts() {
  NameGridTexts t;
  t.SGNameZones = makeGrid({"Nomes das Zonas", "Zona", "Mensagem"}, kZoneNameRows);
  // Rows 63 and 64 exist but keep an empty label and text.
  label(t.SGNameZones, 1, 62, 0, "Zona ", 0);

  t.SGNameUsers = makeGrid({"Nomes dos usuários", "Usuário", "Mensagem"}, kUserNameRows);
  label(t.SGNameUsers, 1, 62, -1, "Usuário ", -1);
  // Replaces the "Usuário 00" just written, so it must follow label(). The new name is exactly 14
  // characters long.
  t.SGNameUsers.texts[0] = cp1252FromUtf8("Usuário Master");

  // The start sequence labels all 16 device rows, also the eight the grid hides.
  t.SGNameDevices =
      makeGrid({"Nomes dos dispositivoss de barramento", "Perif.", "Mensagem"}, kSmallNameRows);
  label(t.SGNameDevices, 1, 4, 0, "Teclado ", 0);
  // The shift restarts the numbering: row 5 reads "Receptor 01" and row 16 "Receptor 12".
  label(t.SGNameDevices, 5, 16, 0, "Receptor ", -4);

  t.SGNamePGM = makeGrid({"Nomes das saídas programáveis", "Usuário", "Mensagem"}, kSmallNameRows);
  label(t.SGNamePGM, 1, 16, 0, "PGM ", 0);

  t.SGNamePanicSF = makeGrid({"Mensagens de pânico Sem Fio", "Cód.", "Mensagem"}, kSmallNameRows);
  label(t.SGNamePanicSF, 1, 16, 0, "Pânico SF ", 0);

  t.SGNameFireSF = makeGrid({"Mensagens de Incêndio Sem Fio", "Cód:", "Mensagem"}, kSmallNameRows);
  label(t.SGNameFireSF, 1, 16, 0, "Incêndio SF ", 0);
  return t;
}

std::string cutNameText(std::string_view text) {
  return std::string(text.substr(0, kNameTextMax));
}

bool nameKeyAccepted(std::size_t cellLength, char key, bool editorOpened) {
  constexpr char kBackspace = 0x08;
  constexpr char kEnter = 0x0D;
  // The length is the one before the key: 13 lets one more character in, 14 does not.
  return editorOpened || key == kBackspace || key == kEnter || cellLength < kNameTextMax;
}

}  // namespace zelvox::messages
