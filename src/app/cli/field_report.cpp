/*
 * Turns decoded configuration fields into a text listing, a JSON object or the lines of a
 * comparison. Both writers walk the list once and open a new page when the caption differs from
 * the previous field's, so the fields of one page must stand together in the list. For JSON, a
 * visitor picks the form of each value by its type, and texts pass through one shared escaper.
 */
#include "app/cli/field_report.h"

#include <cstdio>
#include <utility>

namespace zelvox::cli {
namespace {

std::string jsonValue(const DecodedField& field) {
  struct Json {
    bool secret;
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const {
      // A secret text becomes eight asterisks whatever its length, so the length stays hidden too;
      // an empty one stays empty and so shows as not set.
      return jsonString(secret && !s.empty() ? std::string(8, '*') : s);
    }
    std::string operator()(const FieldRecord& r) const {
      std::string text = "{";
      for (const auto& [header, cell] : r) {
        if (text.size() > 1)
          text += ", ";
        text += jsonString(header) + ": " + jsonString(cell);
      }
      return text + "}";
    }
  };
  std::string value = std::visit(Json{field.secret}, field.value);
  if (field.label.empty())
    return value;
  return "{\"label\": " + jsonString(field.label) + ", \"value\": " + value + "}";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x20 test; with
    // the cast, UTF-8 sequences are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

void writeFieldsText(std::ostream& out, const std::vector<DecodedField>& fields) {
  const std::string* page = nullptr;
  for (const DecodedField& f : fields) {
    if (!page || *page != f.page) {
      if (page)
        out << '\n';
      out << '[' << f.page << "]\n";
      page = &f.page;
    }
    out << f.name;
    if (!f.label.empty())
      out << " \"" << f.label << '"';
    out << " = " << fieldText(f) << '\n';
  }
}

void writeFieldsJson(std::ostream& out, const std::vector<DecodedField>& fields) {
  out << '{';
  const std::string* page = nullptr;
  for (const DecodedField& f : fields) {
    if (!page || *page != f.page) {
      // The comma between pages belongs to the closing brace of the page before, while the comma
      // between fields is written ahead of the next field, so neither is left trailing.
      out << (page ? "\n  },\n  " : "\n  ") << jsonString(f.page) << ": {";
      page = &f.page;
    } else {
      out << ',';
    }
    out << "\n    " << jsonString(f.name) << ": " << jsonValue(f);
  }
  // Without fields no page was opened, and the output is just {}.
  out << (page ? "\n  }\n}\n" : "}\n");
}

std::vector<std::string> diffFields(const std::vector<DecodedField>& a,
                                    const std::vector<DecodedField>& b) {
  std::vector<std::string> lines;
  for (const image::FieldChange& c : image::changedFields(a, b)) {
    std::string line = c.page + " / " + c.name + ": ";
    if (c.cells.empty()) {
      line += c.before + " -> " + c.after;
    } else {
      for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const image::FieldChange::Cell& cell = c.cells[i];
        line += (i ? "; " : "") + cell.header + ": " + cell.before + " -> " + cell.after;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace zelvox::cli
