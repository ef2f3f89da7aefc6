// The field catalogue: every entry, under every model, stores the bytes its
// codec defines for the values at the edges of its range, touches nothing
// outside its own bits, and reads back what the editor would show.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image/field_catalogue.h"
#include "image/model_table.h"
#include "image_map.h"

namespace zelvox::image {
namespace {

// The bits of the image an entry may change, as a mask over the whole image.
using Mask = std::array<std::uint8_t, ConfigImage::kSize>;

// Starts with every bit of the entry's span and then narrows it for the codecs that own only part
// of their bytes. Both tests rely on the mask: one to find stray writes, the other to find two
// entries claiming the same bit.
Mask entryMask(const FieldEntry& e) {
  Mask m{};
  const FieldSpan span = fieldSpan(e);
  for (std::size_t i = 0; i < span.size; ++i)
    m[span.offset + i] = 0xFF;
  switch (e.codec) {
    case FieldCodec::Bit:
      m[e.offset] = static_cast<std::uint8_t>(1U << e.bit);
      break;
    case FieldCodec::LowNibbleSelection:
      m[e.offset] = 0x0F;
      break;
    case FieldCodec::HighNibbleSelection:
      m[e.offset] = 0xF0;
      break;
    case FieldCodec::Checks:
      // Only the bits of the list's items.
      std::fill(m.begin() + e.offset, m.begin() + e.offset + span.size, std::uint8_t{0});
      // Item i owns bit i % 8 of byte i / 8. With ten items the mask is 0xFF, 0x03, and the six
      // spare bits of the second byte count as outside the entry.
      for (std::size_t i = 0; i < e.items.size(); ++i)
        m[e.offset + i / 8] = static_cast<std::uint8_t>(m[e.offset + i / 8] | (1U << (i % 8)));
      break;
    default:
      break;
  }
  return m;
}

// One edge value of an entry: how to put it into the record, and the bytes the
// codec defines for it at the entry's place (`keep` = the bytes stay as they were).
struct Case {
  std::string what;
  std::function<void(EditorState&)> set;
  // Receives the image as it was before the write, for codecs that keep neighbouring bits, and
  // fills the bytes expected over the entry's whole span.
  std::function<void(const ConfigImage& before, std::vector<std::uint8_t>& bytes)> expect;
  // False where the stored value differs from the one set, for instance after clamping or cutting;
  // then only the bytes are compared.
  bool readsBack = true;  // the shown value equals the one set
  // When false, updateField has to return false, and expect then asks for the old bytes.
  bool storable = true;   // updateField succeeds
};

std::vector<std::uint8_t> bytesAt(const ConfigImage& img, const FieldEntry& e) {
  const FieldSpan span = fieldSpan(e);
  return {img.bytes.begin() + span.offset, img.bytes.begin() + span.offset + span.size};
}

// Builds the edge values for one entry according to its codec. The lambdas keep a reference to e,
// so the entry must outlive the returned cases. The shown state is needed because the length of a
// selection list is asked of fieldItems with that state, and the firmware because it can raise the
// lowest entry time.
std::vector<Case> edgeCases(const FieldEntry& e, const EditorState& shown, std::uint8_t firmware) {
  std::vector<Case> cases;
  // v is the value put into the editor and stored the one expected in the image after clamping;
  // the two differ just outside the range.
  auto number = [&](int v, int stored, bool readsBack) {
    cases.push_back({"value " + std::to_string(v), [&e, v](EditorState& s) { s.*e.number = v; },
                     [&e, stored](const ConfigImage& before, std::vector<std::uint8_t>& b) {
                       switch (e.codec) {
                         case FieldCodec::Word:
                           // High byte first: 300 is expected as 0x01, 0x2C.
                           b = {static_cast<std::uint8_t>(stored >> 8),
                                static_cast<std::uint8_t>(stored & 0xFF)};
                           break;
                         case FieldCodec::DigitNibble:
                         case FieldCodec::DigitSelection:
                           // A digit 0 is stored as 0x0A, the other values as themselves.
                           b = {static_cast<std::uint8_t>(stored == 0 ? 0x0A : stored)};
                           break;
                         case FieldCodec::LowNibbleSelection:
                           // The other half of the byte belongs to another value and must be kept:
                           // storing 3 over 0x5A gives 0x53.
                           b = {static_cast<std::uint8_t>((before[e.offset] & 0xF0) | stored)};
                           break;
                         case FieldCodec::HighNibbleSelection:
                           // The mirror case, where the low half is kept: storing 3 over 0x5A
                           // gives 0x3A.
                           b = {static_cast<std::uint8_t>((before[e.offset] & 0x0F) | stored << 4)};
                           break;
                         default:
                           b = {static_cast<std::uint8_t>(stored)};
                       }
                     },
                     readsBack});
  };
  switch (e.codec) {
    case FieldCodec::Bit:
      for (bool on : {false, true}) {
        cases.push_back({on ? "set" : "clear", [&e, on](EditorState& s) { s.*e.flag = on; },
                         [&e, on](const ConfigImage& before, std::vector<std::uint8_t>& b) {
                           b = {before[e.offset]};
                           PutBit(b[0], e.bit, on);
                         }});
      }
      break;
    case FieldCodec::Byte:
    case FieldCodec::Word:
    case FieldCodec::DigitNibble: {
      // Firmware below 0x12 does not take an entry time of 0, so the lowest stored value is 1
      // there. With a minimum of 0, both -1 and 0 are then expected as 1, and 0 does not read
      // back.
      const int floor = e.rule == FieldRule::EntryTime && firmware < 0x12 ? 1 : 0;
      number(e.min - 1, std::max(e.min, floor), false);
      number(e.min, std::max(e.min, floor), floor <= e.min);
      number(e.max, e.max, true);
      // A value above the range is stored as the maximum, neither wrapped nor refused.
      number(e.max + 1, e.max, false);
      break;
    }
    case FieldCodec::Selection:
    case FieldCodec::DigitSelection:
    case FieldCodec::LowNibbleSelection:
    case FieldCodec::HighNibbleSelection: {
      const int last = static_cast<int>(fieldItems(e, shown).size()) - 1;
      number(0, 0, true);
      number(last, last, true);
      // With nothing selected (-1) the update still succeeds but leaves the bytes alone, so an
      // image value is not overwritten by an empty choice.
      cases.push_back({"no selection", [&e](EditorState& s) { s.*e.number = -1; },
                       [&e](const ConfigImage& before, std::vector<std::uint8_t>& b) {
                         b = bytesAt(before, e);
                       },
                       false});
      break;
    }
    case FieldCodec::Ipv4: {
      // The last two are stored, but as other addresses: a missing run becomes 0, and 300 keeps
      // its low 8 bits, 44. Their text therefore does not come back as typed.
      const struct {
        const char* text;
        std::array<std::uint8_t, 4> bytes;
        bool readsBack;
      } ips[] = {{"0.0.0.0", {0, 0, 0, 0}, true},
                 {"255.255.255.255", {255, 255, 255, 255}, true},
                 {"10.1.2", {10, 1, 2, 0}, false},
                 {"300.1.2.3", {44, 1, 2, 3}, false}};
      for (const auto& ip : ips) {
        cases.push_back({ip.text, [&e, t = std::string(ip.text)](EditorState& s) { s.*e.text = t; },
                         [bytes = ip.bytes](const ConfigImage&, std::vector<std::uint8_t>& b) {
                           b.assign(bytes.begin(), bytes.end());
                         },
                         ip.readsBack});
      }
      break;
    }
    case FieldCodec::Text:
    case FieldCodec::DigitText: {
      const bool digits = e.codec == FieldCodec::DigitText;
      const char pad = digits ? '0' : '\0';
      // Empty, one short of the width, exactly full, and one too long, which must be cut and not
      // spill into the next field.
      for (std::size_t len : {std::size_t{0}, std::size_t{e.width} - 1, std::size_t{e.width},
                              std::size_t{e.width} + 1}) {
        const std::string text(len, digits ? '7' : 'k');
        cases.push_back(
            {"length " + std::to_string(len), [&e, text](EditorState& s) { s.*e.text = text; },
             [&e, text, pad](const ConfigImage&, std::vector<std::uint8_t>& b) {
               // The whole width is filled with padding first and the text laid over it. In a
               // digit field of width 4, "777" gives "7770", which is why digit texts are not
               // expected to read back as set.
               b.assign(e.width, static_cast<std::uint8_t>(pad));
               std::copy_n(text.begin(), std::min<std::size_t>(text.size(), e.width), b.begin());
             },
             len <= e.width && !digits});
      }
      break;
    }
    case FieldCodec::Account: {
      // Accounts are stored as hexadecimal digit pairs in which 0 becomes A, so "0000" is 0xAA,
      // 0xAA while B1C2 keeps its digits.
      const struct {
        const char* text;
        std::array<std::uint8_t, 2> bytes;
        bool ok;
      } accounts[] = {
          {"0000", {0xAA, 0xAA}, true}, {"FFFF", {0xFF, 0xFF}, true}, {"B1C2", {0xB1, 0xC2}, true}};
      for (const auto& a : accounts) {
        cases.push_back({a.text, [&e, t = std::string(a.text)](EditorState& s) { s.*e.text = t; },
                         [bytes = a.bytes](const ConfigImage&, std::vector<std::uint8_t>& b) {
                           b.assign(bytes.begin(), bytes.end());
                         }});
      }
      // The one case in which updateField reports failure; the account already in the image has to
      // stay whole.
      cases.push_back({"not hexadecimal", [&e](EditorState& s) { s.*e.text = "G123"; },
                       [&e](const ConfigImage& before, std::vector<std::uint8_t>& b) {
                         b = bytesAt(before, e);
                       },
                       false, false});
      break;
    }
    case FieldCodec::Time:
      for (const TimeOfDay t : {TimeOfDay{0, 0}, TimeOfDay{23, 59}}) {
        cases.push_back(
            {std::to_string(t.hour) + ":" + std::to_string(t.minute),
             [&e, t](EditorState& s) { s.*e.time = t; },
             [t](const ConfigImage&, std::vector<std::uint8_t>& b) {
               b = {static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute)};
             }});
      }
      break;
    case FieldCodec::OptionalTime:
      // No time is stored as 0xFF, 0xFF. The time is cleared along with the flag because the
      // read-back compares both members.
      cases.push_back({"no time",
                       [&e](EditorState& s) {
                         s.*e.flag = false;
                         s.*e.time = {};
                       },
                       [](const ConfigImage&, std::vector<std::uint8_t>& b) {
                         b = {0xFF, 0xFF};
                       }});
      // Only the entry edited as a time can set one; an entry of this codec with another editor
      // gets just the case without a time.
      if (e.editor == EditorKind::TimeEdit) {
        cases.push_back({"23:59",
                         [&e](EditorState& s) {
                           s.*e.flag = true;
                           s.*e.time = {23, 59};
                         },
                         [](const ConfigImage&, std::vector<std::uint8_t>& b) {
                           b = {23, 59};
                         }});
      }
      break;
    case FieldCodec::Checks:
      for (bool on : {false, true}) {
        cases.push_back({on ? "all checked" : "all clear",
                         [&e, on](EditorState& s) {
                           for (std::size_t i = 0; i < e.items.size(); ++i)
                             e.setCheck(s, i, on);
                         },
                         [&e, on](const ConfigImage& before, std::vector<std::uint8_t>& b) {
                           // Starting from the old bytes keeps the bits past the last item as they
                           // were.
                           b = bytesAt(before, e);
                           for (std::size_t i = 0; i < e.items.size(); ++i) {
                             // A forced item is stored as set even when its box is clear. With
                             // eight items and item 0 forced, "all clear" gives 0x01, so that case
                             // cannot read back as set.
                             const bool bit = on || static_cast<int>(i) == e.forcedItem;
                             PutBit(b[i / 8], static_cast<int>(i % 8), bit);
                           }
                         },
                         on || e.forcedItem < 0});
      }
      break;
    case FieldCodec::Model:
      break;  // beside the image: covered by the model tests
  }
  return cases;
}

// Runs every edge case of every entry under each model and two firmware versions. Each case goes
// through the same steps: set the value, update the image, compare the entry's bytes, compare all
// the other bits, and show the field again where the value should come back.
TEST(FieldCatalogue, EveryEntryStoresItsCodecsBytesAndNothingElse) {
  // The fixed seed makes the random images the same on each run, so a failure can be repeated.
  std::mt19937 rng(15);
  for (int model = 0; model < kModelCount; ++model) {
    // One version on each side of 0x12, where the lowest entry time changes.
    for (const std::uint8_t firmware : {std::uint8_t{0x11}, std::uint8_t{0x90}}) {
      const ConfigImage base = imagemap::randomValidImage(rng, model);
      for (const FieldEntry& e : fieldCatalogue()) {
        // Later comparisons use this copy as it stands after ShowEEPROM, so a change made while
        // showing would not be blamed on the entry's update.
        ConfigImage shownImage = base;
        EditorState shown = defaultEditorState();
        ShowEEPROM(shownImage, shown, {});
        const Mask mask = entryMask(e);
        for (const Case& c : edgeCases(e, shown, firmware)) {
          SCOPED_TRACE(std::string(e.name) + ", model " + std::to_string(model) + ", firmware " +
                       std::to_string(firmware) + ": " + c.what);
          // Every case starts from fresh copies of state and image, so no case sees what an
          // earlier one stored.
          EditorState state = shown;
          c.set(state);
          ConfigImage img = shownImage;
          EXPECT_EQ(updateField(e, state, img, firmware), c.storable);

          std::vector<std::uint8_t> expected;
          c.expect(shownImage, expected);
          EXPECT_EQ(bytesAt(img, e), expected);
          // Compares the bits the mask leaves out. For a low nibble entry (mask 0x0F) the high
          // half of its own byte is checked too. The loop stops at the first difference to give
          // one message per case.
          for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
            if ((img[i] & ~mask[i]) != (shownImage[i] & ~mask[i])) {
              ADD_FAILURE() << "byte " << i << " outside the entry changed";
              break;
            }
          }
          EXPECT_EQ(img.model, shownImage.model);

          if (c.readsBack) {
            // Both states start from the shown one: back gets the field from the written image,
            // want gets the value set directly. Only the members this entry uses are then
            // compared.
            EditorState back = shown;
            showField(e, img, back);
            EditorState want = shown;
            c.set(want);
            if (e.number) {
              EXPECT_EQ(back.*e.number, want.*e.number);
            }
            if (e.text) {
              EXPECT_EQ(back.*e.text, want.*e.text);
            }
            if (e.flag) {
              EXPECT_EQ(back.*e.flag, want.*e.flag);
            }
            if (e.time) {
              EXPECT_EQ(back.*e.time, want.*e.time);
            }
            for (std::size_t i = 0; e.check && i < e.items.size(); ++i)
              EXPECT_EQ(e.check(back, i), e.check(want, i)) << "item " << i;
          }
        }
      }
    }
  }
}

// Guards the catalogue itself: unique names, known groups on the right page, the right number of
// state members, and no bit claimed twice or lying in a reserved place. A new entry that overlaps
// an old one fails here.
TEST(FieldCatalogue, EntriesAreNamedOnceAndOwnTheirBitsAlone) {
  std::set<std::string_view> names;
  Mask owned{};
  for (const FieldEntry& e : fieldCatalogue()) {
    SCOPED_TRACE(std::string(e.name));
    EXPECT_TRUE(names.insert(e.name).second) << "named twice";
    // The lookup must return the catalogue's own entry, not a copy, since addresses are compared.
    EXPECT_EQ(findField(e.name), &e);
    if (!e.group.empty()) {
      // This has to be an ASSERT: the next line dereferences the group and would crash on null.
      ASSERT_NE(findGroup(e.group), nullptr) << e.group;
      EXPECT_EQ(findGroup(e.group)->page, e.page);
    }
    // Counts the state members the entry points to. An optional time needs two, the flag saying
    // whether there is a time and the time itself; the other codecs use exactly one.
    const int members = (e.flag != nullptr) + (e.number != nullptr) + (e.text != nullptr) +
                        (e.time != nullptr) + (e.check != nullptr);
    EXPECT_EQ(members, e.codec == FieldCodec::OptionalTime ? 2 : 1);
    if (e.codec == FieldCodec::OptionalTime && e.editor == EditorKind::CheckBox)
      continue;  // the periodic test's box shares the two bytes with its time field
    const Mask mask = entryMask(e);
    for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
      // Two entries may share a byte but not a bit: masks 0x0F and 0xF0 pass together, while a
      // second 0x0F on the same byte fails.
      EXPECT_EQ(owned[i] & mask[i], 0) << "byte " << i << " belongs to two entries";
      owned[i] = static_cast<std::uint8_t>(owned[i] | mask[i]);
    }
    // Every entry's bits are writable by the image map's own account of the image.
    for (std::size_t i = 0; i < ConfigImage::kSize; ++i)
      EXPECT_EQ(mask[i] & ~imagemap::writableMask()[i], 0) << "byte " << i << " is reserved";
  }
  // A name that is not in the catalogue gives null; the password grid is in the editor state but
  // is no catalogue entry.
  EXPECT_EQ(findField("PassGrid"), nullptr);
}

}  // namespace
}  // namespace zelvox::image
