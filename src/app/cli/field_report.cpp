#include "app/cli/field_report.h"

#include <cstdio>
#include <map>
#include <utility>

namespace zelvox::cli {
namespace {

constexpr std::string_view kAbsent = "(ausente)";
constexpr std::string_view kChanged = "(alterada)";

std::string jsonValue(const DecodedField& field) {
  struct Json {
    bool secret;
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const {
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

std::string key(const DecodedField& f) {
  return f.page + '\n' + f.name;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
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
      out << (page ? "\n  },\n  " : "\n  ") << jsonString(f.page) << ": {";
      page = &f.page;
    } else {
      out << ',';
    }
    out << "\n    " << jsonString(f.name) << ": " << jsonValue(f);
  }
  out << (page ? "\n  }\n}\n" : "}\n");
}

std::vector<std::string> diffFields(const std::vector<DecodedField>& a,
                                    const std::vector<DecodedField>& b) {
  std::map<std::string, const DecodedField*> inB;
  for (const DecodedField& f : b)
    inB.emplace(key(f), &f);
  std::map<std::string, bool> inA;
  for (const DecodedField& f : a)
    inA.emplace(key(f), true);

  auto text = [](const DecodedField* f) {
    if (!f)
      return std::string(kAbsent);
    return f->secret ? std::string(kChanged) : fieldText(*f);
  };
  auto line = [&](const DecodedField& any, const DecodedField* x, const DecodedField* y) {
    const std::string head = any.page + " / " + any.name + ": ";
    const auto* rx = x ? std::get_if<FieldRecord>(&x->value) : nullptr;
    const auto* ry = y ? std::get_if<FieldRecord>(&y->value) : nullptr;
    if (rx && ry && rx->size() == ry->size()) {
      // Grid rows: only the cells that differ.
      std::string cells;
      for (std::size_t i = 0; i < rx->size(); ++i) {
        if ((*rx)[i] == (*ry)[i])
          continue;
        if (!cells.empty())
          cells += "; ";
        cells += (*rx)[i].first + ": " + (*rx)[i].second + " -> " + (*ry)[i].second;
      }
      if (!cells.empty())
        return head + cells;
    }
    return head + text(x) + " -> " + text(y);
  };

  std::vector<std::string> lines;
  for (const DecodedField& f : a) {
    const auto it = inB.find(key(f));
    const DecodedField* other = it == inB.end() ? nullptr : it->second;
    if (other && other->value == f.value && other->label == f.label)
      continue;
    lines.push_back(line(f, &f, other));
  }
  for (const DecodedField& f : b) {
    if (!inA.contains(key(f)))
      lines.push_back(line(f, nullptr, &f));
  }
  return lines;
}

}  // namespace zelvox::cli
