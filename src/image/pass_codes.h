#pragma once

#include <string>
#include <string_view>

namespace zelvox::image {

// How the users grid shows, loads and stores a code. A code lives in two cells
// of its row: the code cell (column 1, the first four digits; empty = the slot
// has no code) and the hidden extension cell (column 6, digits five and six).
// Rows are grid rows: 1 = "Master", 64 = "Config. Remota".

inline constexpr int kRemoteConfigRow = 64;

// Row 64 always works with six digits; the others follow the six-digit option.
constexpr bool sixDigitCode(int row, bool sixDigitOption) {
  return sixDigitOption || row == kRemoteConfigRow;
}

// Only the ordinary slots (rows 2-62) may lose their code.
constexpr bool codeMayBeCleared(int row) {
  return row >= 2 && row <= 62;
}

// The text the code column shows: four or six digits, or empty without a code.
std::string displayedCode(std::string_view codeCell, std::string_view extensionCell, int row,
                          bool sixDigitOption);

// Input mask of the code editor for a row (digits optional, blanks unfilled).
std::string codeEditorMask(int row, bool sixDigitOption);

// The text the code editor is loaded with: always four or six digits.
std::string codeEditorText(std::string_view codeCell, std::string_view extensionCell, int row,
                           bool sixDigitOption);

// Stores what the code editor holds when it is left. `text` is the editor's
// text with a blank for every unfilled position; `changed` tells whether the
// user edited it since it was loaded. An edit is taken when the text is
// complete, or when it starts with a blank on a row whose code may be cleared
// (the code cell then empties; the extension is kept). Anything else, and an
// unchanged text, is dropped. Returns whether a cell changed.
bool storeEditedCode(std::string_view text, bool changed, int row, bool sixDigitOption,
                     std::string& codeCell, std::string& extensionCell);

}  // namespace zelvox::image
