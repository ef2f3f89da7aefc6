#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/panel_session.h"
#include "image/codecs.h"
#include "image/config_image.h"
#include "image/editor_state.h"

namespace zelvox::image {

// The configuration pages, in tab order.
enum class PageId : std::uint8_t {
  Geral1,
  Geral2,
  Zonas,
  Senhas,
  Comunicacao,
  Pgm,
  Mensagens,
  CodEventos,
  MonitoramentoIp,
  Ethernet,
  Gprs,
};

// The tab caption of a page (UTF-8).
std::string_view pageCaption(PageId page);
// Pages shown only for models whose image has the network block.
constexpr bool isNetworkPage(PageId page) {
  return page == PageId::MonitoramentoIp || page == PageId::Ethernet || page == PageId::Gprs;
}

// How a field's value sits in the image.
enum class FieldCodec : std::uint8_t {
  Bit,             // bool: bit `bit` of the byte at `offset`
  Byte,            // int: the byte, shown clamped into [min, max], written as the editor yields it
  Word,            // int: 16 bits, high byte first, shown clamped, written as the editor yields it
  DigitNibble,     // int: the low nibble as a digit pair (0 stored as 0xA), shown at most `max`;
                   //   written into the low nibble with the high nibble cleared
  Selection,       // list index: the byte; beyond the list selects the last item;
                   //   no selection (-1) keeps the byte
  DigitSelection,  // list index: the byte as a digit pair, written like DigitNibble
  LowNibbleSelection,   // list index in the low nibble; the high nibble kept
  HighNibbleSelection,  // list index in the high nibble; the low nibble kept
  Ipv4,                 // dotted text in four bytes
  Text,                 // `width` Windows-1252 characters padded with 0x00
  DigitText,            // `width` ASCII digits
  Account,              // four hexadecimal digits in two digit pairs
  Time,                 // hour and minute bytes; an invalid time is replaced by 00:00 when shown
  OptionalTime,         // hour and minute bytes, 0xFF 0xFF for none; `flag` holds whether set
  Checks,               // `items.size()` boxes: box i is bit i of the bitmap at `offset`
  Model,                // the model selector: the ImageModel byte beside the image
};

// The editor a page builds for a field.
enum class EditorKind : std::uint8_t {
  CheckBox,
  Spin,            // numeric field with up and down buttons over [min, max]
  Radios,          // a titled group of exclusive buttons, one per item
  TimeEdit,        // HH:mm
  LineEdit,        // free text of at most `width` characters
  SecretLineEdit,  // free text shown masked
  DigitMask,       // `width` digits under an input mask, blanks read as '0'
  AccountUpper,    // four hexadecimal digits, letters shown upper case
  AccountAsTyped,  // four hexadecimal digits, letters kept as typed
  IpAddress,
  HostName,
  ButtonPair,  // two exclusive buttons: `caption` (true) and `offCaption` (false)
  CheckList,   // a list of check boxes, one per item
};

// What typing into a full numeric field does.
enum class SpinTyping : std::uint8_t {
  RestartAt1,  // a full field of 1 character starts over with the typed character
  RestartAt2,
  RestartAt3,
  StopAt4,  // a field holding 4 characters takes no more
};

// A rule of the model or the connected panel's firmware over one field.
enum class FieldRule : std::uint8_t {
  None,
  SecondPgm,          // enabled only on models with a second PGM output
  AuxOverload,        // enabled only on models that sense the auxiliary output
  SensorWiring,       // enabled while the sensor wiring can be chosen
  PanelModel,         // fixed (disabled) while a panel is connected: its model rules
  EventLists,         // disabled while a panel below firmware 1.3 is connected
  DtmfLevel,          // hidden while a panel below firmware 1.3 is connected, its label disabled
  EntryTime,          // written as at least 1 to firmware below 1.2
  ReportModes,        // the item list is the selected model's reporting modes
  ShownWhileFlagSet,  // shown only while the field's flag (`flag`) is set
};

// The part of UpdateEEPROM a field is written in: the write-back stops at the
// first invalid account, so the fields written before the accounts keep their
// place in the order.
enum class UpdateStage : std::uint8_t { BeforeAccounts, Accounts, Main };

// One editor-backed field of the configuration image. Exactly one of the
// member pointers is set, matching the codec.
struct FieldEntry {
  std::string_view name{};  // control name: the editor's object name, the key zelvox-cli prints
  PageId page = PageId::Geral1;
  std::string_view group{};    // object name of the group box holding the editor ("" none)
  std::string_view caption{};  // the editor's own text or the label before it (UTF-8)
  std::string_view unit{};     // the label after the editor ("" none)
  FieldCodec codec = FieldCodec::Bit;
  std::uint16_t offset = 0;  // first byte in the image
  std::uint8_t bit = 0;      // Bit
  std::uint8_t width = 0;    // Text, DigitText: bytes; LineEdit: characters
  int min = 0;               // Byte, Word, DigitNibble
  int max = 0;
  std::span<const std::string_view> items{};  // Selection codecs, Checks (UTF-8 texts)
  EditorKind editor = EditorKind::CheckBox;
  SpinTyping typing = SpinTyping::RestartAt1;
  FieldRule rule = FieldRule::None;
  UpdateStage stage = UpdateStage::Main;
  int columns = 1;                // Radios: button columns
  std::string_view offName{};     // ButtonPair: object name of the false button
  std::string_view offCaption{};  // ButtonPair: its text (UTF-8)
  std::string_view labelName{};   // object name of the caption label ("" unnamed)
  int forcedItem = -1;            // Checks: the box that is always written checked
  int row = -1;                   // place within its group when not the catalogue order
  bool listed = true;             // printed by zelvox-cli (false: editors of hidden groups)
  bool EditorState::*flag = nullptr;
  int EditorState::*number = nullptr;
  std::string EditorState::*text = nullptr;
  TimeOfDay EditorState::*time = nullptr;
  bool (*check)(const EditorState&, std::size_t) = nullptr;  // Checks: box i
  void (*setCheck)(EditorState&, std::size_t, bool) = nullptr;
};

// A group box of a page and its title (UTF-8).
struct FieldGroup {
  std::string_view name;
  PageId page = PageId::Geral1;
  std::string_view caption{};
};
// The group of an object name; null for a name that is no group.
const FieldGroup* findGroup(std::string_view name);

// Every editor-backed field, in tab order and, within a page, in the order of
// its editors (the order zelvox-cli prints them in).
std::span<const FieldEntry> fieldCatalogue();

// The model selector's entry.
const FieldEntry& modelSelectorField();
// The entry of the six-digit codes option (see sixDigitCodes).
const FieldEntry& sixDigitCodesField();

// The entry of a control name; null for a name that is no catalogued field.
const FieldEntry* findField(std::string_view name);

// The bytes of the image an entry's value occupies (its bit only, for Bit, and
// its nibble, for the nibble selections, share the byte with other entries).
struct FieldSpan {
  std::size_t offset;
  std::size_t size;
};
FieldSpan fieldSpan(const FieldEntry& entry);

// The item list an entry's editor offers under the state's presentation.
std::span<const std::string_view> fieldItems(const FieldEntry& entry, const EditorState& state);
// After the presentation changed its item lists (another model): a selection
// beyond its entry's list selects the list's last item.
void keepSelectionsInItems(EditorState& state);
// The record as a fresh editor holds it: every box of the check lists checked.
void checkEveryListBox(EditorState& state);

// Whether the editor of an entry (and its caption label) is shown and enabled
// under a presentation (the selected model's) and the session (the connected
// panel's model and firmware). Only entries whose rule is a presentation rule
// follow them; the others keep what their page gives them.
struct FieldAvailability {
  bool visible = true;
  bool enabled = true;
  bool labelEnabled = true;
  friend bool operator==(const FieldAvailability&, const FieldAvailability&) = default;
};
bool isPresentationRule(FieldRule rule);
FieldAvailability fieldAvailability(const FieldEntry& entry, const EditorPresentation& p,
                                    const common::PanelSession& session);

// Image -> record and record -> image for one entry. showField may normalise the
// image (an invalid auto-arm time); updateField returns false when the value
// cannot be stored (an account that is not hexadecimal), leaving the image
// bytes of the entry as far as they were written.
void showField(const FieldEntry& entry, ConfigImage& image, EditorState& state);
bool updateField(const FieldEntry& entry, const EditorState& state, ConfigImage& image,
                 std::uint8_t panelFirmware);

}  // namespace zelvox::image
