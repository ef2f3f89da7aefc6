/*
 * Checks how a raw configuration image becomes a list of named, readable fields, and how such
 * lists are compared and printed. Most tests start from newConfiguration, change the image either
 * byte by byte or through the editor's open, edit and save steps, decode it, and then look at the
 * diff lines or at the text of single fields. The last two tests leave images aside and pin down
 * JSON escaping and the exact text and JSON layout on hand-made values.
 */
#include "app/cli/field_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/field_report.h"
#include "app/cli/file_commands.h"
#include "events/event_code_table.h"
#include "image/editor_sync.h"
#include "messages/message_area.h"

namespace zelvox::cli {
namespace {

// Cuts the field name out of each diff line, which reads "page / name: change". In "Zonas /
// ZonesGrid[19]: Rápida: Não -> Sim" the name starts at position 8 and ends at the first ": "
// after it, so the later colon does no harm. The set folds several lines about one row into one
// name and makes the order irrelevant.
std::set<std::string> changedNames(const image::ConfigImage& a, const image::ConfigImage& b) {
  std::set<std::string> names;
  for (const std::string& line : diffFields(decodeConfiguration(a), decodeConfiguration(b))) {
    const auto from = line.find(" / ") + 3;
    names.insert(line.substr(from, line.find(": ", from) - from));
  }
  return names;
}

// The image the window would save after the edit: open, edit, save.
image::ConfigImage edited(const image::ConfigImage& base,
                          const std::function<void(image::EditorState&)>& edit) {
  // Works on a copy, so the caller can still compare the result with the untouched base.
  image::ConfigImage image = base;
  image::EditorState state = image::defaultEditorState();
  const image::PanelSession offline;
  image::ShowEEPROM(image, state, offline);
  // The names are read by a step of their own. Without it UpdateMessages would write back names
  // that never came from this image, and the diff would show changes the edit did not make.
  messages::ShowMessages(image, state.names);
  edit(state);
  image::UpdateEEPROM(state, image, offline);
  messages::UpdateMessages(state.names, image);
  return image;
}

// Matches the whole name, so "PassGrid[1]" does not find "PassGrid[12]". The pointer leads into
// the given vector and is good only while that vector lives unchanged; a field that was not
// decoded gives null.
const DecodedField* find(const std::vector<DecodedField>& fields, std::string_view name) {
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const DecodedField& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

TEST(DecodedFields, AnEditShowsAsExactlyTheFieldsTheWindowWouldChange) {
  // Model 3 is the one that FollowTheModelProfile expects to have the network pages.
  const image::ConfigImage base = newConfiguration(3, {});
  struct Case {
    const char* what;
    std::function<void(image::EditorState&)> edit;
    // The full set of changed names: a side effect on one more field fails the case just as a
    // missing change does.
    std::set<std::string> expected;
  };
  // Grid rows keep their index in the field name, but texts[0] of the zone names is reported as
  // SGNameZones[1], because that array counts from 0 and the name from 1. One edit may change
  // several fields: the six-digit option alters how two stored codes are shown, though the edit
  // touches no code.
  const std::vector<Case> cases{
      {"entry time", [](auto& s) { s.SpinEdit2 = 45; }, {"SpinEdit2"}},
      {"auto-arm time",
       [](auto& s) {
         s.Time1 = {7, 30};
       },
       {"Time1"}},
      {"zone type", [](auto& s) { s.ZonesGrid[5][3] = "6"; }, {"ZonesGrid[5]"}},
      {"user code", [](auto& s) { s.PassGrid[3][1] = "1234"; }, {"PassGrid[3]"}},
      {"six-digit option repaints the codes",
       [](auto& s) { s.ChkBoxSenhaSeisDigitos = true; },
       {"ChkBoxSenhaSeisDigitos", "PassGrid[1]", "PassGrid[63]"}},
      {"phone number", [](auto& s) { s.PhonesGrid[2][2] = "0,*#"; }, {"PhonesGrid[2]"}},
      {"closing event",
       [](auto& s) { s.CLBEventosHabClose[24] = false; },
       {"CLBEventosHabClose[24]"}},
      {"PGM 2 mode", [](auto& s) { s.RadioGroupPGM2mode = 9; }, {"RadioGroupPGM2mode"}},
      {"reporting mode", [](auto& s) { s.RadioGroup4 = 6; }, {"RadioGroup4"}},
      {"zone name", [](auto& s) { s.names.SGNameZones.texts[0] = "Sala"; }, {"SGNameZones[1]"}},
      {"GPRS password", [](auto& s) { s.EdtSenhaOperadora1 = "segredo"; }, {"EdtSenhaOperadora1"}},
      {"periodic test time shows its editor",
       [](auto& s) {
         // The time is not among the decoded fields while this box is off, so the diff has to
         // report a field that only the second image has, besides the box itself.
         s.CBPeriodicTestTime = true;
         s.DTHoraTestePeriodico = {12, 30};
       },
       {"CBPeriodicTestTime", "DTHoraTestePeriodico"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(changedNames(base, edited(base, c.edit)), c.expected) << c.what;

  // Sets the code straight in the image, without the editor, and expects the table index 5 to come
  // back as the row number in the field name.
  image::ConfigImage code = base;
  events::setEventCode(code, 5, 0x3C);
  EXPECT_EQ(changedNames(base, code), std::set<std::string>{"CodesGrid[5]"});
  EXPECT_TRUE(diffFields(decodeConfiguration(base), decodeConfiguration(base)).empty());
}

TEST(DecodedFields, GridRowDifferencesNameOnlyTheirCells) {
  const image::ConfigImage base = newConfiguration(0, {});
  // A row holds many cells in one field, yet the diff must name only the one that differs. Column
  // 4 of the grid is the fourth cell of the row's text: Partição, Ativa, Tipo, Rápida.
  const auto lines =
      diffFields(decodeConfiguration(base),
                 decodeConfiguration(edited(base, [](auto& s) { s.ZonesGrid[19][4] = "1"; })));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Zonas / ZonesGrid[19]: Rápida: Não -> Sim");
}

TEST(DecodedFields, FollowTheModelProfile) {
  struct Case {
    int model;
    std::size_t zoneRows;
    bool networkPages;
  };
  // Each model must yield as many zone names as zone rows, for example 24 of both for model 0, and
  // JvIPLocal must be absent, not just blank, where there are no network pages.
  for (const Case c :
       {Case{0, 24, false}, Case{1, 32, false}, Case{2, 48, false}, Case{3, 48, true}}) {
    const auto fields = decodeConfiguration(newConfiguration(c.model, {}));
    const auto zones = std::count_if(fields.begin(), fields.end(), [](const DecodedField& f) {
      return f.name.starts_with("ZonesGrid[");
    });
    const auto zoneNames = std::count_if(fields.begin(), fields.end(), [](const DecodedField& f) {
      return f.name.starts_with("SGNameZones[");
    });
    EXPECT_EQ(static_cast<std::size_t>(zones), c.zoneRows) << c.model;
    EXPECT_EQ(static_cast<std::size_t>(zoneNames), c.zoneRows) << c.model;
    EXPECT_EQ(find(fields, "JvIPLocal") != nullptr, c.networkPages) << c.model;
  }
}

TEST(DecodedFields, ShowValuesAsTheWindowPaintsThem) {
  image::ConfigImage image = newConfiguration(0, {});
  image[544] = 0x19;  // hour 25: no valid auto-arm time
  image[564] = 0xAF;  // PGM 1: both indexes beyond their lists
  // Neither bad byte may stop the decoding: the time falls back to 00:00, and both PGM 1 fields
  // still read as an entry of their lists.
  const auto fields = decodeConfiguration(image);

  const struct {
    std::string_view name;
    std::string text;
  } expected[] = {
      {"RadioGroup_modelo_KVR", "KVR 508 RF"},
      {"Time1", "00:00"},
      {"RadioGroupPGM1", "Dispositivo sem fio"},
      {"RadioGroupPGM1mode", "Pelo tempo de sirene"},
      {"SpinEdit6", "15"},
      {"MaskEdit1", "0000"},
      {"ChkBoxPartitioning", "não"},
      {"CLBEventosHabOpen[2]", "sim"},
      {"PassGrid[1]",
       "Senha: 8306; Partição A: N/A; Partição B: N/A; Somente Ativa: N/A; "
       "Bypass: N/A"},
      {"PassGrid[64]",
       "Senha: 502413; Partição A: N/A; Partição B: N/A; Somente Ativa: N/A; "
       "Bypass: N/A"},
      {"ZonesGrid[11]",
       "Partição: Nenhuma; Ativa: Sim; Tipo: Comum; Rápida: N/A; "
       "Inteligente: N/A; Silenciosa: Não; N/A: N/A; Chime: Não"},
      {"CodesGrid[65]", "02"},
  };
  for (const auto& e : expected) {
    const DecodedField* f = find(fields, e.name);
    // Stops the test before a null pointer is read in the next line.
    ASSERT_NE(f, nullptr) << e.name;
    EXPECT_EQ(fieldText(*f), e.text) << e.name;
  }
  // The label is kept apart from the value, which is why the texts expected above do not contain
  // it.
  EXPECT_EQ(find(fields, "PassGrid[1]")->label, "Master");
  EXPECT_EQ(find(fields, "CodesGrid[1]")->label, "Desativação pelo usuário 01");
  EXPECT_EQ(find(fields, "DTHoraTestePeriodico"), nullptr);  // hidden while the box is off
}

TEST(DecodedFields, UserPermissionsShowTheirItems) {
  const image::ConfigImage image = edited(newConfiguration(0, {}), [](auto& s) {
    // Cell 1 is the code and cells 2 to 5 are the permissions in the order of the expected text:
    // "1" in cell 2 reads as Permitida, "0" in cell 3 as Bloqueada. The last cell, "00", does not
    // appear in the text.
    s.PassGrid[2] = {"1", "4321", "1", "0", "1", "1", "00"};
  });
  const auto fields = decodeConfiguration(image);
  EXPECT_EQ(fieldText(*find(fields, "PassGrid[2]")),
            "Senha: 4321; Partição A: Permitida na partição; Partição B: Bloqueada na partição; "
            "Somente Ativa: Somente Ativa; Bypass: Permitido");
}

TEST(DecodedFields, SecretsArePrintedMasked) {
  const image::ConfigImage base = newConfiguration(3, {});
  const image::ConfigImage secret = edited(base, [](auto& s) { s.EdtSenhaOperadora2 = "segredo"; });
  const auto fields = decodeConfiguration(secret);
  std::ostringstream text, json;
  writeFieldsText(text, fields);
  writeFieldsJson(json, fields);
  EXPECT_EQ(text.str().find("segredo"), std::string::npos);
  EXPECT_EQ(json.str().find("segredo"), std::string::npos);
  // The mask has eight characters for a password of seven, so it does not give away the length
  // here.
  EXPECT_NE(text.str().find("EdtSenhaOperadora2 = ********"), std::string::npos);
  const auto lines = diffFields(decodeConfiguration(base), fields);
  ASSERT_EQ(lines.size(), 1u);
  // Both sides carry the same word, so the line says that the password changed but shows neither
  // the old nor the new value.
  EXPECT_EQ(lines[0], "GPRS / EdtSenhaOperadora2: (alterada) -> (alterada)");
}

TEST(DecodedFields, AnyImageDecodes) {
  // The fixed seed gives the same "random" images on each run, so a failure can be repeated.
  std::mt19937 random(11);
  // A fill of 0 or more sets each byte to that value; -1 draws every byte anew, which makes three
  // different random images.
  for (const int fill : {0x00, 0x5A, 0xFF, -1, -1, -1}) {
    image::ConfigImage image;
    for (auto& b : image.bytes)
      b = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random()));
    // The model is arbitrary too, so decoding must cope with numbers far beyond the four known
    // models, such as 0x5A, which is 90.
    image.model = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random()));
    const auto fields = decodeConfiguration(image);
    EXPECT_FALSE(fields.empty());
    std::ostringstream json;
    writeFieldsJson(json, fields);
    EXPECT_EQ(json.str().front(), '{');
  }
}

TEST(FieldReport, JsonStringsAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"tab\there", "\"tab\\there\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01", "\"\\u0001\""},
      {"Partição", "\"Partição\""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(jsonString(in), out);
}

TEST(FieldReport, TextAndJsonLayout) {
  // One field for each shape of value: a bool, a labelled number and a record. Neighbouring fields
  // of the same page share one heading. In JSON a label turns the value into an object with
  // "label" and "value", and the cells of a record stay strings.
  const std::vector<DecodedField> fields{
      {"P1", "A", "", true, false},
      {"P1", "B", "lbl", 7, false},
      {"P2", "C", "", FieldRecord{{"x", "1"}, {"y", "2"}}, false},
  };
  std::ostringstream text, json;
  writeFieldsText(text, fields);
  writeFieldsJson(json, fields);
  EXPECT_EQ(text.str(), "[P1]\nA = sim\nB \"lbl\" = 7\n\n[P2]\nC = x: 1; y: 2\n");
  EXPECT_EQ(json.str(),
            "{\n  \"P1\": {\n    \"A\": true,\n    \"B\": {\"label\": \"lbl\", \"value\": 7}\n  },"
            "\n  \"P2\": {\n    \"C\": {\"x\": \"1\", \"y\": \"2\"}\n  }\n}\n");
}

}  // namespace
}  // namespace zelvox::cli
