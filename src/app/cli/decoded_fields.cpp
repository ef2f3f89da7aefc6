/*
 * Turns a panel configuration image into a flat list of named fields with readable values, and
 * turns each such field into a line of text. decodeConfiguration first fills an editor state from
 * the image, then walks one static table whose entries each pair a page and name with a decoder
 * for a state member or a generator for a run of grid rows. Emit dispatches on the decoder kind
 * and appends to the shared output vector, so table order is output order. Entries can carry a
 * predicate that drops them when the state says they are hidden. fieldText formats one result
 * afterwards and masks secrets.
 */
#include "app/cli/decoded_fields.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "events/event_code_table.h"
#include "image/cell_number.h"
#include "image/editor_item_lists.h"
#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image/grid_items.h"
#include "image/grid_labels.h"
#include "image/model_table.h"
#include "image/pass_codes.h"
#include "messages/cp1252.h"
#include "messages/message_area.h"

namespace zelvox::cli {
namespace {

using image::EditorState;
using Items = std::span<const std::string_view>;

// Page captions, in tab order (UTF-8).
constexpr std::string_view kGeral1 = "Geral 1";
constexpr std::string_view kGeral2 = "Geral 2";
constexpr std::string_view kZonas = "Zonas";
constexpr std::string_view kSenhas = "Senhas";
constexpr std::string_view kComunicacao = "Comunicação";
constexpr std::string_view kPgm = "PGM";
constexpr std::string_view kMensagens = "Mensagens";
constexpr std::string_view kCodigos = "Cód. Eventos";
constexpr std::string_view kMonitoramentoIp = "Monitoramento IP";
constexpr std::string_view kEthernet = "Ethernet";
constexpr std::string_view kGprs = "GPRS";

// The four captions are written out by hand, so a larger kModelCount leaves empty items at the end
// until they are added here, and a smaller one fails to compile.
constexpr std::array<std::string_view, image::kModelCount> kModelItems{
    image::kPanelModels[0].caption, image::kPanelModels[1].caption, image::kPanelModels[2].caption,
    image::kPanelModels[3].caption};

// Grid headers, row labels and text edits go through here before output. Page captions and list
// items are used as they stand, so passing them through would encode their accented letters twice.
std::string utf8(std::string_view cp1252) {
  return messages::utf8FromCp1252(cp1252);
}

// Returns a view into the caller's text, not a copy, so the result lives only as long as that text
// does. Only spaces and tabs count as blanks.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Same lifetime rule as trimRight: a temporary passed in has to be copied out within the same
// expression.
std::string_view trim(std::string_view s) {
  s = trimRight(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  return s;
}

// The item a list shows for an index: the last item for an index beyond the
// list, nothing for no selection.
std::string itemText(Items items, int index) {
  // The empty test has to come before the clamp below, because size() - 1 on an empty list would
  // wrap to a huge index. An index of -1 gives an empty string.
  if (items.empty() || index < 0)
    return {};
  // With four items, index 6 becomes min(6, 3) = 3 and shows the last item.
  const std::size_t i = std::min(static_cast<std::size_t>(index), items.size() - 1);
  return std::string(trimRight(items[i]));
}

// Looks up a grid cell's text in its column's item list. Unlike a plain list index, a negative
// number here cannot mean "no selection": it is raised to 0 and shows the first item.
std::string cellItem(Items items, std::string_view cell) {
  // A cell that is no number paints as item 0, as the grid repaints it.
  const long v = image::cellNumber(cell).value_or(0);
  // Clamping happens while the value is still a long, so a very large number cannot change sign
  // when narrowed to int. A cell "9" in a two-item list passes through as 9 and itemText then
  // picks the last item.
  return itemText(items, static_cast<int>(std::clamp<long>(v, 0, 1 << 20)));
}

// Pads with leading zeros to at least minDigits and never cuts a longer number. The sign is set
// aside first so that zeros land behind it: 7 with 2 digits gives "07", -7 gives "-07", 123 stays
// "123".
std::string withDigits(long long v, std::size_t minDigits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < minDigits)
    s.insert(0, minDigits - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// 7 hours 5 minutes gives "07:05". The parts are not range-checked, so an odd stored value shows
// as it is.
std::string timeText(const image::TimeOfDay& t) {
  return withDigits(t.hour, 2) + ":" + withDigits(t.minute, 2);
}

// What the decoders hand the field table.
struct View {
  // Both members are references to locals of decodeConfiguration, so a View must not outlive that
  // call.
  const image::ConfigImage& image;
  const EditorState& state;
};

using Sink = std::vector<DecodedField>;

// --- Grid rows ---------------------------------------------------------------

void passGridRows(const View& v, std::string_view page, Sink& out) {
  // Lined up with grid columns 2 to 5: column c uses entry c - 2. A change to either the loop
  // range below or this list needs the same change in the other.
  static constexpr std::array<Items, 4> kPermissionItems{image::kPartitionRightItems,
                                                         image::kPartitionRightItems,
                                                         image::kArmingItems, image::kBypassItems};
  const EditorState& s = v.state;
  // Row 0 is skipped, and the number in "PassGrid[n]" is the grid row itself, so names start at 1.
  for (int row = 1; row < image::kPassGridRows; ++row) {
    const auto& cells = s.PassGrid[static_cast<std::size_t>(row)];
    FieldRecord record;
    // The code text is worked out from two cells, the row number and the six-digit setting
    // together, so column 1 alone is not what gets reported.
    record.emplace_back(utf8(image::kPassGridHeaders[1]),
                        image::displayedCode(cells[1], cells[6], row, s.ChkBoxSenhaSeisDigitos));
    // Permissions mean something only for rows 2 to 61 that hold a code. Row 1, for example, still
    // yields a full record, but its four permission columns read as not applicable.
    const bool permissions = row >= 2 && row <= 61 && !cells[1].empty();
    for (int c = 2; c <= 5; ++c) {
      const auto col = static_cast<std::size_t>(c);
      // The record keeps all its columns even when they do not apply, so every row of this grid
      // has the same headers in the same order.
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
  // The zone number doubles as the row index. Zones beyond the count in the presentation state
  // give no field at all, rather than an empty one.
  for (int zone = 1; zone <= s.presentation.zoneCount; ++zone) {
    const auto& cells = s.ZonesGrid[static_cast<std::size_t>(zone)];
    const bool restricted = image::isRestrictedZone(s.RadioGroup_modelo_KVR, zone);
    auto header = [](int c) { return utf8(image::kZonesGridHeaders[static_cast<std::size_t>(c)]); };
    FieldRecord record;
    record.emplace_back(header(1), cellItem(image::kZonePartitionItems, cells[1]));
    record.emplace_back(header(2), cellItem(image::kYesNoItems, cells[2]));
    record.emplace_back(header(3), cellItem(image::kZoneTypeItems, cells[3]));
    for (int c = 4; c <= 8; ++c) {
      // For a restricted zone, columns 4, 5 and 7 do not apply, whatever their cells hold. Columns
      // 6 and 8 are still decoded from the cells.
      const bool notApplicable = restricted && (c == 4 || c == 5 || c == 7);
      record.emplace_back(header(c), notApplicable ? std::string(image::kNotApplicable)
                                                   : cellItem(image::kYesNoItems,
                                                              cells[static_cast<std::size_t>(c)]));
    }
    // The label is built from the zone number, not read from the grid: zone 7 becomes "Zona 07".
    out.push_back({std::string(page), "ZonesGrid[" + std::to_string(zone) + "]",
                   "Zona " + withDigits(zone, 2), std::move(record)});
  }
}

void phonesGridRows(const View& v, std::string_view page, Sink& out) {
  for (int row = 1; row <= 8; ++row) {
    const auto& cells = v.state.PhonesGrid[static_cast<std::size_t>(row)];
    // Only the label is trimmed; the value in column 2 keeps its blanks. The temporary from utf8
    // lives until the end of this statement, so copying the trimmed view into a string here is
    // sound.
    out.push_back({std::string(page), "PhonesGrid[" + std::to_string(row) + "]",
                   std::string(trim(utf8(cells[1]))), utf8(cells[2])});
  }
}

// Both arrays share N, so a list of checks and its captions cannot differ in length without a
// compile error. Names here count from 0, as in "CLBEventosHabOpen[0]", while the grid rows count
// from 1.
template <std::size_t N>
void checkListRows(const std::array<bool, N>& checks, const std::array<std::string_view, N>& items,
                   std::string_view name, std::string_view page, Sink& out) {
  for (std::size_t i = 0; i < N; ++i) {
    out.push_back({std::string(page), std::string(name) + "[" + std::to_string(i) + "]",
                   std::string(trimRight(items[i])), checks[i]});
  }
}

void openingEventRows(const View& v, std::string_view page, Sink& out) {
  checkListRows(v.state.CLBEventosHabOpen, image::kOpeningEventItems, "CLBEventosHabOpen", page,
                out);
}

void closingEventRows(const View& v, std::string_view page, Sink& out) {
  checkListRows(v.state.CLBEventosHabClose, image::kClosingEventItems, "CLBEventosHabClose", page,
                out);
}

// The name grids of the "Mensagens" page with the rows the window shows; the
// PGM names group is hidden.
void nameGridRows(const View& v, std::string_view page, Sink& out) {
  // The names come from ShowMessages, which decodeConfiguration runs before any generator is
  // called.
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
    // The smallest of the wanted row count and the two column lengths wins, so neither column is
    // read past its end. With 62 rows wanted but 40 texts present, 40 fields come out.
    const std::size_t rows = std::min({g.rows, g.grid.labels.size(), g.grid.texts.size()});
    for (std::size_t r = 0; r < rows; ++r) {
      // These columns have no header row, so element 0 is reported as row 1.
      out.push_back({std::string(page), std::string(g.name) + "[" + std::to_string(r + 1) + "]",
                     utf8(g.grid.labels[r]), std::string(trimRight(utf8(g.grid.texts[r])))});
    }
  }
}

// The one generator that reads the image directly instead of the editor state. Event numbers start
// at 1, and the same number selects both the label and the code.
void eventCodeRows(const View& v, std::string_view page, Sink& out) {
  for (std::size_t r = 1; r <= events::kEventCodeCount; ++r) {
    out.push_back({std::string(page), "CodesGrid[" + std::to_string(r) + "]",
                   utf8(events::EvInternos(r)),
                   events::eventCodeText(events::eventCode(v.image, r))});
  }
}

// --- The field table -----------------------------------------------------------

struct BoolField {
  // Each kind below is its own type, even where two hold the same pointer, because the type is
  // what selects the overload in Emit. A new kind needs a place in the Decoder variant and an
  // overload there.
  bool EditorState::*member;
};
struct IntField {
  int EditorState::*member;
};
// The items come from a function of the state rather than a plain list, because one of the lists
// depends on what was decoded.
struct ListField {
  int EditorState::*member;
  Items (*items)(const EditorState&);
};
struct TextField {
  std::string EditorState::*member;
};
// Same shape as TextField, but its value is marked secret so that fieldText masks it.
struct SecretField {
  std::string EditorState::*member;
};
struct TimeField {
  image::TimeOfDay EditorState::*member;
};
struct RadioField {  // two radio buttons: the member holds whether the first one is checked
  bool EditorState::*member;
  std::string_view checkedText;
  std::string_view uncheckedText;
};
// Stands for a whole run of fields. The generator appends them itself, as many as the state calls
// for, possibly none.
struct Rows {
  void (*generate)(const View&, std::string_view page, Sink&);
};

using Decoder = std::variant<BoolField, IntField, ListField, TextField, SecretField, TimeField,
                             RadioField, Rows>;

// The page and name are views, so they must refer to text that outlives the static table, such as
// literals and the page constants above.
struct FieldEntry {
  std::string_view page;
  std::string_view name;  // empty for Rows, which name their own fields
  Decoder decoder;
  bool (*shown)(const EditorState&) = nullptr;  // null: always shown
};

// Wraps a constant list in a function with the signature ListField expects. Each list gives its
// own instantiation, and the state argument is ignored.
template <auto& List>
Items fixedItems(const EditorState&) {
  return List;
}
// Looked up at decode time, after the state has been filled; a list fixed when the table is built
// could not follow it.
Items reportModeItems(const EditorState& s) {
  return s.presentation.RadioGroup4Items;
}
// Hides the IP monitoring, Ethernet and GPRS pages together: every entry on those three pages
// names this predicate.
bool networkPages(const EditorState& s) {
  return s.presentation.networkPagesVisible;
}
// The test time is listed only while its own check box is on; the check box field itself is listed
// either way.
bool periodicTestTimeShown(const EditorState& s) {
  return s.CBPeriodicTestTime;
}

// The field name is made from the member's name, so the two cannot drift apart, and renaming a
// member also renames the field in the output. These macros leave the predicate null; a field that
// can be hidden is written as a full FieldEntry.
#define ZX_BOOL(page, m)  \
  FieldEntry {            \
    page, #m, BoolField { \
      &EditorState::m     \
    }                     \
  }
#define ZX_INT(page, m)  \
  FieldEntry {           \
    page, #m, IntField { \
      &EditorState::m    \
    }                    \
  }
// Takes the address of an items function, not a list: a fixed list goes in as &fixedItems<...>.
#define ZX_LIST(page, m, items) \
  FieldEntry {                  \
    page, #m, ListField {       \
      &EditorState::m, items    \
    }                           \
  }
#define ZX_TEXT(page, m)  \
  FieldEntry {            \
    page, #m, TextField { \
      &EditorState::m     \
    }                     \
  }

// Every field of the configuration pages, in tab order and, within a page, in
// the order of its editors.
const std::vector<FieldEntry>& fieldTable() {
  // Built once, on the first call, and shared by later calls. It holds member pointers and
  // functions but no decoded values, so it serves any image.
  static const std::vector<FieldEntry> table{
      ZX_LIST(kGeral1, RadioGroup_modelo_KVR, &fixedItems<kModelItems>),
      ZX_BOOL(kGeral1, ChkBoxPartitioning),
      ZX_BOOL(kGeral1, ChkBoxFastArm),
      ZX_BOOL(kGeral1, ChkBoxBeepOnArmDis),
      ZX_BOOL(kGeral1, CheckBox_AtvOpenZones),
      ZX_BOOL(kGeral1, ChkBoxSenhaSeisDigitos),
      ZX_BOOL(kGeral1, CbCRemotoClrMem),
      ZX_BOOL(kGeral1, CBSirenShowTbl),
      ZX_BOOL(kGeral1, ChkBoxBloqueioReset),
      ZX_BOOL(kGeral1, ChkBoxBloqueioControleRemoto),
      ZX_BOOL(kGeral1, ChkBoxBloqueioTeclado),
      ZX_BOOL(kGeral1, ChkBoxBloqueioAcessoTelefone),
      ZX_BOOL(kGeral1, CBresendtrouble_atv),
      ZX_BOOL(kGeral1, CBDetectLowBatRF),
      ZX_BOOL(kGeral1, CBBlockShowClock),
      ZX_INT(kGeral1, SpinEdit2),
      ZX_INT(kGeral1, SpinEdit3),
      ZX_INT(kGeral1, SpinEdit5),
      ZX_INT(kGeral1, SpinEdit6),
      ZX_BOOL(kGeral1, ChkBoxSensorCorteSirene),
      ZX_BOOL(kGeral1, ChkBoxSensorCurtoCircuitoSirene),
      ZX_BOOL(kGeral1, ChkBoxSensorCorteLinha),
      ZX_BOOL(kGeral1, CbSilentPanic_0),
      ZX_BOOL(kGeral1, CbPanic_2),
      ZX_BOOL(kGeral1, CbEmMed_5),
      ZX_BOOL(kGeral1, CbFire_8),
      ZX_BOOL(kGeral1, CbReqManut_Enter),
      ZX_BOOL(kGeral1, CBBackLight),
      ZX_BOOL(kGeral1, CbAutoAtivPartA),
      ZX_BOOL(kGeral1, CbAutoAtivPartB),
      ZX_INT(kGeral1, SpinEdit8),
      FieldEntry{kGeral1, "Time1", TimeField{&EditorState::Time1}},
      ZX_BOOL(kGeral1, ChkBoxSobrecargaAux),
      ZX_BOOL(kGeral1, ChkBoxProblemaBarram),
      ZX_BOOL(kGeral1, ChkBoxProblemaSirene),
      ZX_BOOL(kGeral1, ChkBoxCorteLinha),
      ZX_BOOL(kGeral1, ChkBoxSabotagemFiacao),
      ZX_BOOL(kGeral1, ChkBoxNaoGerarDisparos),

      ZX_LIST(kGeral2, RadioGroup5, &fixedItems<image::kSensorWiringItems>),
      FieldEntry{kGeral2, {}, Rows{&openingEventRows}},
      FieldEntry{kGeral2, {}, Rows{&closingEventRows}},

      FieldEntry{kZonas, {}, Rows{&zonesGridRows}},
      ZX_INT(kZonas, SpinEdit_max_trig),
      ZX_INT(kZonas, SpinEdit4),
      ZX_BOOL(kZonas, CBMaxTrigByZoneOpening),

      FieldEntry{kSenhas, {}, Rows{&passGridRows}},

      FieldEntry{kComunicacao, {}, Rows{&phonesGridRows}},
      ZX_INT(kComunicacao, SpinEdit1),
      ZX_BOOL(kComunicacao, ChkBoxCallBack),
      ZX_BOOL(kComunicacao, ChkBoxSobrePosSecretEletr),
      ZX_LIST(kComunicacao, RadioGroup2, &fixedItems<image::kProtocolItems>),
      ZX_LIST(kComunicacao, RadioGroup3, &fixedItems<image::kProtocolItems>),
      ZX_LIST(kComunicacao, RadioGroup4, &reportModeItems),
      ZX_INT(kComunicacao, SpinEdit7),
      ZX_BOOL(kComunicacao, CBPeriodicTestTime),
      FieldEntry{kComunicacao, "DTHoraTestePeriodico",
                 TimeField{&EditorState::DTHoraTestePeriodico}, &periodicTestTimeShown},
      ZX_TEXT(kComunicacao, MaskEdit1),
      ZX_TEXT(kComunicacao, MaskEdit2),
      ZX_INT(kComunicacao, SpinEdit_trytocall),
      ZX_INT(kComunicacao, SEDTMFLevel),
      ZX_BOOL(kComunicacao, ChkBoxRealTimeReport),
      ZX_BOOL(kComunicacao, CBBatteryLevel),
      ZX_BOOL(kComunicacao, CBBlockRepTblEv),
      ZX_BOOL(kComunicacao, CBBlockRepWrongCode),

      ZX_LIST(kPgm, RadioGroupPGM1, &fixedItems<image::kPgmEventItems>),
      ZX_LIST(kPgm, RadioGroupPGM1mode, &fixedItems<image::kPgmModeItems>),
      ZX_LIST(kPgm, RadioGroupPGM2, &fixedItems<image::kPgmEventItems>),
      ZX_LIST(kPgm, RadioGroupPGM2mode, &fixedItems<image::kPgmModeItems>),

      FieldEntry{kMensagens, {}, Rows{&nameGridRows}},

      FieldEntry{kCodigos, {}, Rows{&eventCodeRows}},

      FieldEntry{kMonitoramentoIp, "CBIP1enabled", BoolField{&EditorState::CBIP1enabled},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "RBDNS1", RadioField{&EditorState::RBDNS1, "DNS:", "IP:"},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "JvIPAddress1", TextField{&EditorState::JvIPAddress1},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "EdtDNSDestino1", TextField{&EditorState::EdtDNSDestino1},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "SEPortaIP1", IntField{&EditorState::SEPortaIP1}, &networkPages},
      FieldEntry{kMonitoramentoIp, "CBIP2enabled", BoolField{&EditorState::CBIP2enabled},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "RBDNS2", RadioField{&EditorState::RBDNS2, "DNS:", "IP:"},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "JvIPAddress2", TextField{&EditorState::JvIPAddress2},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "EdtDNSDestino2", TextField{&EditorState::EdtDNSDestino2},
                 &networkPages},
      FieldEntry{kMonitoramentoIp, "SEPortaIP2", IntField{&EditorState::SEPortaIP2}, &networkPages},
      FieldEntry{kMonitoramentoIp, "RGEthGPRSPrio",
                 ListField{&EditorState::RGEthGPRSPrio, &fixedItems<image::kLinkPriorityItems>},
                 &networkPages},

      FieldEntry{kEthernet, "RBDHCPEnabled",
                 RadioField{&EditorState::RBDHCPEnabled, "Obter endereço IP automaticamente (DHCP)",
                            "Usar as seguintes configurações:"},
                 &networkPages},
      FieldEntry{kEthernet, "JvIPLocal", TextField{&EditorState::JvIPLocal}, &networkPages},
      FieldEntry{kEthernet, "JvIPSubNetMask", TextField{&EditorState::JvIPSubNetMask},
                 &networkPages},
      FieldEntry{kEthernet, "JvIPGateway", TextField{&EditorState::JvIPGateway}, &networkPages},
      FieldEntry{kEthernet, "JvIPDNSServer1", TextField{&EditorState::JvIPDNSServer1},
                 &networkPages},
      FieldEntry{kEthernet, "JvIPDNSServer2", TextField{&EditorState::JvIPDNSServer2},
                 &networkPages},
      FieldEntry{kEthernet, "SEEthTestTime", IntField{&EditorState::SEEthTestTime}, &networkPages},

      FieldEntry{kGprs, "CBChip1Enabled", BoolField{&EditorState::CBChip1Enabled}, &networkPages},
      FieldEntry{kGprs, "EdtLoginOperadora1", TextField{&EditorState::EdtLoginOperadora1},
                 &networkPages},
      FieldEntry{kGprs, "EdtSenhaOperadora1", SecretField{&EditorState::EdtSenhaOperadora1},
                 &networkPages},
      FieldEntry{kGprs, "EdtAPNOperadora1", TextField{&EditorState::EdtAPNOperadora1},
                 &networkPages},
      FieldEntry{kGprs, "MEPINOperadora1", TextField{&EditorState::MEPINOperadora1}, &networkPages},
      FieldEntry{kGprs, "CBChip2Enabled", BoolField{&EditorState::CBChip2Enabled}, &networkPages},
      FieldEntry{kGprs, "EdtLoginOperadora2", TextField{&EditorState::EdtLoginOperadora2},
                 &networkPages},
      FieldEntry{kGprs, "EdtSenhaOperadora2", SecretField{&EditorState::EdtSenhaOperadora2},
                 &networkPages},
      FieldEntry{kGprs, "EdtAPNOperadora2", TextField{&EditorState::EdtAPNOperadora2},
                 &networkPages},
      FieldEntry{kGprs, "MEPINOperadora2", TextField{&EditorState::MEPINOperadora2}, &networkPages},
      FieldEntry{kGprs, "JvIPDNSServerPri", TextField{&EditorState::JvIPDNSServerPri},
                 &networkPages},
      FieldEntry{kGprs, "JvIPDNSServerSec", TextField{&EditorState::JvIPDNSServerSec},
                 &networkPages},
      FieldEntry{kGprs, "SEGPRSTestTime", IntField{&EditorState::SEGPRSTestTime}, &networkPages},
      FieldEntry{kGprs, "SEGPRSReconnectionTime", IntField{&EditorState::SEGPRSReconnectionTime},
                 &networkPages},
  };
  return table;
}

#undef ZX_BOOL
#undef ZX_INT
#undef ZX_LIST
#undef ZX_TEXT

// Decodes one table entry into zero or more fields.
struct Emit {
  // Made afresh for each table entry and used at once. std::visit needs an overload for every
  // Decoder alternative, so a forgotten kind stops the build.
  const View& view;
  const FieldEntry& entry;
  Sink& out;

  // For single fields the label stays empty and the name identifies them; rows produced by a
  // generator bring labels of their own.
  void push(FieldValue value, bool secret = false) {
    out.push_back({std::string(entry.page), std::string(entry.name), {}, std::move(value), secret});
  }
  void operator()(const BoolField& f) { push(view.state.*f.member); }
  void operator()(const IntField& f) { push(view.state.*f.member); }
  // The list is fetched from the filled state first, then the stored index picks the item. The
  // result is the item's text, so the number itself does not reach the output.
  void operator()(const ListField& f) { push(itemText(f.items(view.state), view.state.*f.member)); }
  void operator()(const TextField& f) { push(utf8(view.state.*f.member)); }
  // The value keeps the real text and only the flag marks it. Code that reads the value without
  // fieldText has to heed the flag itself.
  void operator()(const SecretField& f) { push(utf8(view.state.*f.member), true); }
  void operator()(const TimeField& f) { push(timeText(view.state.*f.member)); }
  // Reports the caption of the checked button instead of a boolean: RBDNS1 gives "DNS:" when true
  // and "IP:" when false.
  void operator()(const RadioField& f) {
    push(std::string(view.state.*f.member ? f.checkedText : f.uncheckedText));
  }
  // Bypasses push, since the generator names and labels each field it adds; only the page is
  // passed on.
  void operator()(const Rows& f) { f.generate(view, entry.page, out); }
};

}  // namespace

// The caller's image is left untouched, and the returned fields own their text, so they stay valid
// after the local image and state are gone.
std::vector<DecodedField> decodeConfiguration(const image::ConfigImage& source) {
  // ShowEEPROM may normalise the image (an invalid auto-arm time); work on a copy.
  image::ConfigImage image = source;
  // Starting from the defaults gives every member a defined value before the image is read over
  // it.
  EditorState state = image::defaultEditorState();
  const image::PanelSession offline;
  image::ShowEEPROM(image, state, offline);
  // Both fills have to finish before the table is walked, because predicates, item lists and row
  // counts are read from the state as well as the values.
  messages::ShowMessages(image, state.names);

  // Refers to the working copy, so generators that read the image see it as ShowEEPROM left it.
  const View view{image, state};
  Sink out;
  for (const FieldEntry& entry : fieldTable()) {
    // A hidden field is left out altogether, so the number of fields varies between configurations
    // and callers should look fields up by name, not by position.
    if (entry.shown && !entry.shown(state))
      continue;
    std::visit(Emit{view, entry, out}, entry.decoder);
  }
  return out;
}

// Picks the format from the type held in the value: "sim" or "não" for a boolean, decimal digits
// for an integer, text as it is, and a record joined into one line.
std::string fieldText(const DecodedField& field) {
  struct Text {
    bool secret;
    std::string operator()(bool b) const { return b ? "sim" : "não"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const {
      // The mask is eight stars whatever the length, so it does not give the length away. An empty
      // secret stays empty, which still shows that none is set.
      return secret && !s.empty() ? std::string(8, '*') : s;
    }
    std::string operator()(const FieldRecord& r) const {
      std::string text;
      for (const auto& [header, cell] : r) {
        // The separator goes in before each pair but the first, so two pairs give "A: 1; B: 2"
        // with nothing trailing, and an empty record gives an empty string.
        if (!text.empty())
          text += "; ";
        text += header + ": " + cell;
      }
      return text;
    }
  };
  return std::visit(Text{field.secret}, field.value);
}

}  // namespace zelvox::cli
