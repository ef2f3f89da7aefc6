#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvox::messages {

// Longest name a keypad line shows; the grids never hold more.
inline constexpr std::size_t kNameTextMax = 14;

// One name grid of the "Mensagens" page as its cells read. All texts are
// Windows-1252 bytes, like the message area they come from.
// Row r of the grid (r >= 1) is element r - 1 of labels and texts. The vectors
// always hold one row per message slot, also the rows a grid does not show, so
// that hidden rows keep their texts in both directions.
struct NameGrid {
  std::string caption;                 // caption of the group box around the grid
  std::array<std::string, 2> headers;  // row 0: column 0, column 1
  std::vector<std::string> labels;     // column 0 (row label)
  std::vector<std::string> texts;      // column 1 (the keypad name)

  friend bool operator==(const NameGrid&, const NameGrid&) = default;
};

// The six name grids. Row counts held (grid rows shown in brackets):
//   SGNameZones   64 (zones + 1 rows, set by the model profile)
//   SGNameUsers   65 (62 shown: users 0-61; row 65 is the automatic user)
//   SGNameDevices 16 (8 shown: keypads 1-4, receivers 1-4)
//   SGNamePGM     16 (the group is hidden)
//   SGNamePanicSF 16, SGNameFireSF 16
struct NameGridTexts {
  NameGrid SGNameZones;
  NameGrid SGNameUsers;
  NameGrid SGNameDevices;
  NameGrid SGNamePGM;
  NameGrid SGNamePanicSF;
  NameGrid SGNameFireSF;

  friend bool operator==(const NameGridTexts&, const NameGridTexts&) = default;
};

inline constexpr std::size_t kZoneNameRows = 64;
inline constexpr std::size_t kUserNameRows = 65;
inline constexpr std::size_t kSmallNameRows = 16;  // devices, PGM, wireless panic and fire

// The grids as the program starts: captions, headers and the initial labels
// (Zona 01, "Usuário Master", Teclado 01, Receptor 01, PGM 01, ...).
NameGridTexts initialNameGridTexts();

// What a name cell keeps when an edit is stored into it: its first 14 characters.
std::string cutNameText(std::string_view text);

// Whether a typed character is accepted in a name cell that holds cellLength
// characters. editorOpened is the marker set when the grid has just filled its
// in-place editor: the keystroke that opens the editor replaces the whole cell
// and is always accepted. Backspace (0x08) and Enter (0x0D) are always accepted.
bool nameKeyAccepted(std::size_t cellLength, char key, bool editorOpened);

}  // namespace zelvox::messages
