#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "image/config_image.h"

namespace zelvox::image {

// A grid row as its cells read: column header and cell text, in column order.
using FieldRecord = std::vector<std::pair<std::string, std::string>>;

// One decoded value: a check box, a number, a text or a grid row. Texts are UTF-8.
using FieldValue = std::variant<bool, int, std::string, FieldRecord>;

// One field of a configuration as the window shows it: the page it is on, the
// name of its editor (grid rows are named "ZonesGrid[3]", "SGNameUsers[12]"...)
// and its value. A secret field (the GPRS passwords, which the window masks)
// is compared by value but printed masked.
struct DecodedField {
  std::string page;
  std::string name;
  std::string label;  // the row's label for grid rows and list items; empty otherwise
  FieldValue value;
  bool secret = false;

  friend bool operator==(const DecodedField&, const DecodedField&) = default;
};

// Every field of the image, page by page in tab order, decoded as the window
// shows it right after opening the file: ShowEEPROM and ShowMessages offline,
// then the event code table. Fields of pages the model hides (the network
// pages) and rows beyond the model's zone count are left out, as the window
// leaves them out.
std::vector<DecodedField> decodeConfiguration(const ConfigImage& image);

// The value as one line of text: "sim"/"não" for check boxes, lists and radio
// buttons as the selected item's text, grid rows as "Header: text; Header:
// text", secrets as asterisks.
std::string fieldText(const DecodedField& field);

// One field whose value differs between two decoded configurations, as the
// user reads it: the page, the editor's name, its caption (the row's label
// for grid rows and list items, the editor's caption otherwise) and the two
// values as text. Grid rows give only their cells that differ, "Header: a;
// Header: b"; a field present on one side only reads "(ausente)" on the
// other; a secret reads "(alterada)".
struct FieldChange {
  struct Cell {
    std::string header;
    std::string before;
    std::string after;
  };
  std::string page;
  std::string name;
  std::string caption;
  std::string before;
  std::string after;
  std::vector<Cell> cells;  // grid rows: the cells that differ
};

// The fields that differ from a to b, in the order of a (fields only in b at
// the end).
std::vector<FieldChange> changedFields(const std::vector<DecodedField>& a,
                                       const std::vector<DecodedField>& b);

}  // namespace zelvox::image
