/*
 * Turns a configuration image into a flat list of named, readable fields and compares two such
 * lists. Decoding loads a copy of the image into an editor state, then walks the pages in order,
 * placing each page's grid rows before its catalogued fields. Comparison matches fields by page
 * and name, so these two must stay stable and unique for a field to be paired with its
 * counterpart. A secret keeps its full value in the list; it is hidden when the value is turned
 * into text.
 */
#include "image/decoded_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "common/text.h"
#include "events/event_code_table.h"
#include "image/cell_number.h"
#include "image/editor_item_lists.h"
#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image/field_catalogue.h"
#include "image/grid_items.h"
#include "image/grid_labels.h"
#include "image/model_table.h"
#include "image/pass_codes.h"
#include "messages/cp1252.h"
#include "messages/message_area.h"

namespace zelvox::image {
namespace {

using image::EditorState;
using Items = std::span<const std::string_view>;

std::string utf8(std::string_view cp1252) {
  return messages::utf8FromCp1252(cp1252);
}

// The item a list shows for an index: the last item for an index beyond the
// list, nothing for no selection.
std::string itemText(Items items, int index) {
  // The negative test must come before the cast, where -1 would become a huge number and select
  // the last item. In a list of three, index 7 shows the third.
  if (items.empty() || index < 0)
    return {};
  const std::size_t i = std::min(static_cast<std::size_t>(index), items.size() - 1);
  return std::string(common::trimmedRight(items[i]));
}

std::string cellItem(Items items, std::string_view cell) {
  // A cell that is no number paints as item 0, as the grid repaints it.
  const long v = image::cellNumber(cell).value_or(0);
  // Clamping before narrowing to int makes a negative cell show item 0 instead of nothing, and
  // keeps a very large number from wrapping; it still ends at the last item.
  return itemText(items, static_cast<int>(std::clamp<long>(v, 0, 1 << 20)));
}

// The minimum counts digits without the sign: with two digits, 5 gives "05" and -5 gives "-05".
std::string withDigits(long long v, std::size_t minDigits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < minDigits)
    s.insert(0, minDigits - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

std::string timeText(const image::TimeOfDay& t) {
  return withDigits(t.hour, 2) + ":" + withDigits(t.minute, 2);
}

// What the decoders hand the field table.
struct View {
  // Both are references, so the image and the state must outlive the view. Event codes are read
  // straight from the image; the other rows and fields come from the state.
  const image::ConfigImage& image;
  const EditorState& state;
};

using Sink = std::vector<DecodedField>;

// --- Grid rows ---------------------------------------------------------------

void passGridRows(const View& v, std::string_view page, Sink& out) {
  // Entry n serves grid column n + 2; the first two columns share one list.
  static constexpr std::array<Items, 4> kPermissionItems{image::kPartitionRightItems,
                                                         image::kPartitionRightItems,
                                                         image::kArmingItems, image::kBypassItems};
  const EditorState& s = v.state;
  for (int row = 1; row < image::kPassGridRows; ++row) {
    const auto& cells = s.PassGrid[static_cast<std::size_t>(row)];
    FieldRecord record;
    record.emplace_back(utf8(image::kPassGridHeaders[1]),
                        image::displayedCode(cells[1], cells[6], row, image::sixDigitCodes(s)));
    // Permissions are shown for rows 2 to 61 that have a code. Other rows get the not-applicable
    // text instead of fewer cells, so every record has five pairs and changeOf can compare two
    // rows cell by cell.
    const bool permissions = row >= 2 && row <= 61 && !cells[1].empty();
    for (int c = 2; c <= 5; ++c) {
      const auto col = static_cast<std::size_t>(c);
      record.emplace_back(utf8(image::kPassGridHeaders[col]),
                          permissions ? cellItem(kPermissionItems[col - 2], cells[col])
                                      : std::string(image::kNotApplicable));
    }
    out.push_back({std::string(page), "PassGrid[" + std::to_string(row) + "]", utf8(cells[0]),
                   std::move(record)});
  }
}

void zonesGridRows(const View& v, std::string_view page, Sink& out) {
  const EditorState& s = v.state;
  // If two configurations differ in zone count, the surplus rows exist in one list only and
  // changedFields reports them as absent from the other.
  for (int zone = 1; zone <= s.presentation.zoneCount; ++zone) {
    const auto& cells = s.ZonesGrid[static_cast<std::size_t>(zone)];
    const bool restricted = image::isRestrictedZone(image::selectedModel(s), zone);
    auto header = [](int c) { return utf8(image::kZonesGridHeaders[static_cast<std::size_t>(c)]); };
    FieldRecord record;
    record.emplace_back(header(1), cellItem(image::kZonePartitionItems, cells[1]));
    record.emplace_back(header(2), cellItem(image::kYesNoItems, cells[2]));
    record.emplace_back(header(3), cellItem(image::kZoneTypeItems, cells[3]));
    for (int c = 4; c <= 8; ++c) {
      // For a restricted zone the contents of columns 4, 5 and 7 are ignored; columns 6 and 8
      // still show their yes/no item.
      const bool notApplicable = restricted && (c == 4 || c == 5 || c == 7);
      record.emplace_back(header(c), notApplicable ? std::string(image::kNotApplicable)
                                                   : cellItem(image::kYesNoItems,
                                                              cells[static_cast<std::size_t>(c)]));
    }
    out.push_back({std::string(page), "ZonesGrid[" + std::to_string(zone) + "]",
                   "Zona " + withDigits(zone, 2), std::move(record)});
  }
}

// The value is a plain string, not a record, so a changed number is reported as the whole text
// without a header.
void phonesGridRows(const View& v, std::string_view page, Sink& out) {
  for (int row = 1; row <= 8; ++row) {
    const auto& cells = v.state.PhonesGrid[static_cast<std::size_t>(row)];
    out.push_back({std::string(page), "PhonesGrid[" + std::to_string(row) + "]",
                   std::string(common::trimmed(utf8(cells[1]))), utf8(cells[2])});
  }
}

// The name grids of the "Mensagens" page with the rows the window shows; the
// PGM names group is hidden.
void nameGridRows(const View& v, std::string_view page, Sink& out) {
  const messages::NameGridTexts& names = v.state.names;
  const struct {
    std::string_view name;
    const messages::NameGrid& grid;
    std::size_t rows;
  } grids[] = {
      {"SGNameZones", names.SGNameZones, static_cast<std::size_t>(v.state.presentation.zoneCount)},
      {"SGNameUsers", names.SGNameUsers, 62},
      {"SGNameDevices", names.SGNameDevices, 8},
      {"SGNamePanicSF", names.SGNamePanicSF, messages::kSmallNameRows},
      {"SGNameFireSF", names.SGNameFireSF, messages::kSmallNameRows},
  };
  for (const auto& g : grids) {
    // Taking the smallest of the three limits keeps both lookups below inside their arrays even if
    // the wanted row count is larger.
    const std::size_t rows = std::min({g.rows, g.grid.labels.size(), g.grid.texts.size()});
    for (std::size_t r = 0; r < rows; ++r) {
      out.push_back({std::string(page), std::string(g.name) + "[" + std::to_string(r + 1) + "]",
                     utf8(g.grid.labels[r]),
                     std::string(common::trimmedRight(utf8(g.grid.texts[r])))});
    }
  }
}

void eventCodeRows(const View& v, std::string_view page, Sink& out) {
  for (std::size_t r = 1; r <= events::kEventCodeCount; ++r) {
    out.push_back({std::string(page), "CodesGrid[" + std::to_string(r) + "]",
                   utf8(events::EvInternos(r)),
                   events::eventCodeText(events::eventCode(v.image, r))});
  }
}

// --- The catalogue walk ----------------------------------------------------------

// The rows of the regions that are no catalogued field, placed before the fields
// of their page.
void regionRows(image::PageId page, const View& v, Sink& out) {
  const std::string_view caption = image::pageCaption(page);
  switch (page) {
    case image::PageId::Zonas:
      zonesGridRows(v, caption, out);
      break;
    case image::PageId::Senhas:
      passGridRows(v, caption, out);
      break;
    case image::PageId::Comunicacao:
      phonesGridRows(v, caption, out);
      break;
    case image::PageId::Mensagens:
      nameGridRows(v, caption, out);
      break;
    case image::PageId::CodEventos:
      eventCodeRows(v, caption, out);
      break;
    default:
      break;
  }
}

bool shown(const image::FieldEntry& e, const EditorState& s) {
  if (!e.listed)
    return false;
  if (image::isNetworkPage(e.page) && !s.presentation.networkPagesVisible)
    return false;
  // The flag is read only under ShownWhileFlagSet, so an entry with that rule must name one,
  // whatever its editor kind.
  return e.rule != image::FieldRule::ShownWhileFlagSet || s.*e.flag;
}

// Decodes one entry into one field (a check list into one field per item).
void fieldRows(const image::FieldEntry& e, const View& v, Sink& out) {
  using image::EditorKind;
  const EditorState& s = v.state;
  const std::string page(image::pageCaption(e.page));
  const std::string name(e.name);
  // The label stays empty here, which later makes captionOf look up the caption in the catalogue.
  auto push = [&](FieldValue value, bool secret = false) {
    out.push_back({page, name, {}, std::move(value), secret});
  };
  // The editor kind selects which member pointer of the entry is followed, so an entry must set
  // the one its case reads. A kind without a case of its own is read as text.
  switch (e.editor) {
    case EditorKind::CheckBox:
      push(s.*e.flag);
      break;
    case EditorKind::Spin:
      push(s.*e.number);
      break;
    case EditorKind::Radios:
      // The choice is stored as its item text, not its index; no selection gives an empty string.
      push(itemText(image::fieldItems(e, s), s.*e.number));
      break;
    case EditorKind::TimeEdit:
      push(timeText(s.*e.time));
      break;
    case EditorKind::SecretLineEdit:
      push(utf8(s.*e.text), true);
      break;
    case EditorKind::ButtonPair:
      push(std::string(s.*e.flag ? e.caption : e.offCaption));
      break;
    case EditorKind::CheckList:
      // Items are numbered from 0 in the field name, unlike grid rows, which start at 1.
      for (std::size_t i = 0; i < e.items.size(); ++i) {
        out.push_back({page, name + "[" + std::to_string(i) + "]",
                       std::string(common::trimmedRight(e.items[i])), e.check(s, i)});
      }
      break;
    default:
      push(utf8(s.*e.text));
  }
}

}  // namespace

std::vector<DecodedField> decodeConfiguration(const image::ConfigImage& source) {
  // ShowEEPROM may normalise the image (an invalid auto-arm time); work on a copy.
  image::ConfigImage image = source;
  // Both loads below must finish before the walk, because the row functions and shown() read the
  // state they fill.
  EditorState state = image::defaultEditorState();
  const image::PanelSession offline;
  image::ShowEEPROM(image, state, offline);
  messages::ShowMessages(image, state.names);

  const View view{image, state};
  Sink out;
  const auto catalogue = image::fieldCatalogue();
  // This relies on the page values running without gaps from 0 to Gprs; a page placed after Gprs
  // would be left out.
  for (int p = 0; p <= static_cast<int>(image::PageId::Gprs); ++p) {
    const auto page = static_cast<image::PageId>(p);
    regionRows(page, view, out);
    // Scanning the whole catalogue for each page keeps catalogue order within a page, even where
    // entries of different pages are mixed.
    for (const image::FieldEntry& e : catalogue) {
      if (e.page == page && shown(e, state))
        fieldRows(e, view, out);
    }
  }
  return out;
}

std::string fieldText(const DecodedField& field) {
  struct Text {
    bool secret;
    std::string operator()(bool b) const { return b ? "sim" : "não"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const {
      // The mask has eight characters whatever the secret's length, so the length does not show;
      // an empty secret stays empty, which tells that none is set.
      return secret && !s.empty() ? std::string(8, '*') : s;
    }
    std::string operator()(const FieldRecord& r) const {
      std::string text;
      for (const auto& [header, cell] : r) {
        if (!text.empty())
          text += "; ";
        text += header + ": " + cell;
      }
      return text;
    }
  };
  return std::visit(Text{field.secret}, field.value);
}

namespace {

constexpr std::string_view kAbsent = "(ausente)";
constexpr std::string_view kChanged = "(alterada)";

// The line break keeps page and name apart: without it "A" + "BC" and "AB" + "C" would give the
// same key.
std::string fieldKey(const DecodedField& f) {
  return f.page + '\n' + f.name;
}

std::string captionOf(const DecodedField& f) {
  // A row label that is only its number says less than the grid row's name.
  const bool numbered = std::all_of(f.label.begin(), f.label.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
  if (!f.label.empty() && !numbered)
    return f.label;
  if (!f.label.empty())
    return f.name;
  const FieldEntry* entry = findField(f.name);
  return entry && !entry->caption.empty() ? std::string(entry->caption) : f.name;
}

// x comes from the first list and y from the second, null where the field is absent; any is
// whichever exists and supplies page, name and caption.
FieldChange changeOf(const DecodedField& any, const DecodedField* x, const DecodedField* y) {
  FieldChange c{any.page, any.name, captionOf(any), {}, {}, {}};
  const auto* rx = x ? std::get_if<FieldRecord>(&x->value) : nullptr;
  const auto* ry = y ? std::get_if<FieldRecord>(&y->value) : nullptr;
  if (rx && ry && rx->size() == ry->size()) {
    // Grid rows: only the cells that differ.
    for (std::size_t i = 0; i < rx->size(); ++i) {
      if ((*rx)[i] == (*ry)[i])
        continue;
      // Each added pair contains at least ": ", so before is empty only until the first
      // difference, and testing it serves both texts.
      if (!c.before.empty()) {
        c.before += "; ";
        c.after += "; ";
      }
      c.before += (*rx)[i].first + ": " + (*rx)[i].second;
      c.after += (*ry)[i].first + ": " + (*ry)[i].second;
      c.cells.push_back({(*rx)[i].first, (*rx)[i].second, (*ry)[i].second});
    }
    // Nothing collected means that the cells agree and only the labels differ. The change then
    // falls through to the full text of both rows, with cells left empty.
    if (!c.before.empty())
      return c;
  }
  auto text = [](const DecodedField* f) {
    if (!f)
      return std::string(kAbsent);
    // Both sides of a changed secret read the same marker, so the report tells that it changed but
    // not from what to what.
    return f->secret ? std::string(kChanged) : fieldText(*f);
  };
  c.before = text(x);
  c.after = text(y);
  return c;
}

}  // namespace

std::vector<FieldChange> changedFields(const std::vector<DecodedField>& a,
                                       const std::vector<DecodedField>& b) {
  // The map points into b, which must stay unmodified while it is used. If a key occurs twice,
  // emplace keeps the first field.
  std::map<std::string, const DecodedField*> inB;
  for (const DecodedField& f : b)
    inB.emplace(fieldKey(f), &f);
  std::set<std::string> inA;
  for (const DecodedField& f : a)
    inA.insert(fieldKey(f));

  std::vector<FieldChange> changes;
  for (const DecodedField& f : a) {
    const auto it = inB.find(fieldKey(f));
    const DecodedField* other = it == inB.end() ? nullptr : it->second;
    // Labels count as well, so a grid row whose name changed is reported even when its value is
    // the same.
    if (other && other->value == f.value && other->label == f.label)
      continue;
    changes.push_back(changeOf(f, &f, other));
  }
  // Fields found only in b come last, after the changes listed in the order of a.
  for (const DecodedField& f : b) {
    if (!inA.contains(fieldKey(f)))
      changes.push_back(changeOf(f, nullptr, &f));
  }
  return changes;
}

}  // namespace zelvox::image
