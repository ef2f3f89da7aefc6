/*
 * Converts a code between its two grid cells and the text shown or edited. displayedCode and
 * codeEditorText go from cells to text, but without a code the first gives empty text and the
 * second gives zeros. storeEditedCode goes the other way. sixDigitCode decides throughout whether
 * the extension takes part.
 */
#include "image/pass_codes.h"

#include <cstdio>
#include <optional>

#include "image/cell_number.h"

namespace zelvox::image {
namespace {

// n written with at least `width` digits (leading zeros).
std::string padded(long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, n);
  return buf;
}

// (cell + fill) cut to fill's length, read as a number and written with that
// many digits; fill itself when that fails.
std::string fixedDigits(std::string_view cell, std::string_view fill) {
  // A short cell is filled on the right: "12" with fill "0000" is cut to "1200", where padded
  // alone would give "0012". An empty cell yields the fill.
  const std::string t = (std::string(cell) + std::string(fill)).substr(0, fill.size());
  const std::optional<long> n = cellNumber(trimBlanks(t));
  return n ? padded(*n, static_cast<int>(fill.size())) : std::string(fill);
}

}  // namespace

std::string displayedCode(std::string_view codeCell, std::string_view extensionCell, int row,
                          bool sixDigitOption) {
  if (codeCell.empty()) {
    return {};
  }
  std::string text;
  if (const std::optional<long> code = cellNumber(trimBlanks(codeCell))) {
    text = padded(*code, 4);
  }
  if (const std::optional<long> ext = cellNumber(extensionCell)) {
    text += padded(*ext, 2);
  }
  if (text.empty()) {
    return {};
  }
  if (!sixDigitCode(row, sixDigitOption)) {
    // The cut drops an extension appended above: 1234 and 56 show as "1234".
    return (text + "0000").substr(0, 4);
  }
  // The added zeros stand in for a missing extension: 1234 alone shows as "123400".
  return (text + "000000").substr(0, 6);
}

std::string codeEditorMask(int row, bool sixDigitOption) {
  return sixDigitCode(row, sixDigitOption) ? "000000; " : "0000; ";
}

std::string codeEditorText(std::string_view codeCell, std::string_view extensionCell, int row,
                           bool sixDigitOption) {
  if (sixDigitCode(row, sixDigitOption)) {
    return fixedDigits(codeCell, "0000") + fixedDigits(extensionCell, "00");
  }
  const std::optional<long> code = cellNumber(trimBlanks(codeCell));
  return code ? padded(*code, 4) : std::string("0000");
}

bool storeEditedCode(std::string_view text, bool changed, int row, bool sixDigitOption,
                     std::string& codeCell, std::string& extensionCell) {
  const bool hasBlank = text.find(' ') != std::string_view::npos;
  // On row 2 " 234" clears the code, while "12 4" is dropped because its first position is filled.
  const bool clearing = !text.empty() && text.front() == ' ' && codeMayBeCleared(row);
  if (!changed || (hasBlank && !clearing) || text.empty()) {
    return false;
  }
  if (hasBlank) {
    const bool had = !codeCell.empty();
    codeCell.clear();
    // Clearing a cell that was already empty reports no change.
    return had;
  }
  const std::string code(text.substr(0, 4));
  // On a four-digit row the hidden extension survives the edit.
  std::string extension = extensionCell;
  if (sixDigitCode(row, sixDigitOption)) {
    extension = std::string(text.size() > 4 ? text.substr(4, 2) : std::string_view());
  }
  const bool modified = code != codeCell || extension != extensionCell;
  codeCell = code;
  extensionCell = extension;
  return modified;
}

}  // namespace zelvox::image
