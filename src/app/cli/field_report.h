#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "image/decoded_fields.h"

namespace zelvox::cli {

using image::decodeConfiguration;
using image::DecodedField;
using image::FieldRecord;
using image::fieldText;

// Writes the fields page by page: a "[page]" line, then one "name = value"
// line per field ('name "label" = value' for grid rows and list items).
void writeFieldsText(std::ostream& out, const std::vector<DecodedField>& fields);

// Writes the fields as one JSON object: page caption -> field name -> value
// (true/false, a number, a text, or an object of column -> cell for grid
// rows); a field with a label becomes {"label": ..., "value": ...}.
void writeFieldsJson(std::ostream& out, const std::vector<DecodedField>& fields);

// One line per field whose value differs between a and b, "page / name: value
// in a -> value in b", in the order of a (fields only in b at the end). A
// field present in one list only reads "(ausente)" on the other side; a
// secret reads "(alterada)"; a grid row lists only its cells that differ,
// "page / name: header: a -> b; header: a -> b".
std::vector<std::string> diffFields(const std::vector<DecodedField>& a,
                                    const std::vector<DecodedField>& b);

// A text as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);

}  // namespace zelvox::cli
