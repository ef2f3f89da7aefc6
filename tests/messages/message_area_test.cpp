/*
 * Checks how names travel between the message area of a ConfigImage and the name lists on screen.
 * MensagemParaTeclado writes one text into a 16-byte slot in the keypad's character codes, and
 * MensagemParaTela reads one back; UpdateMessages and ShowMessages do this for the whole area. The
 * two directions are not mirror images: the PGM names are written but not read back into their
 * list, and the automatic user's slot gets a fixed name. Texts are Windows-1252 throughout, so
 * accented UTF-8 literals are converted first.
 */
#include "messages/message_area.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/config_image.h"
#include "messages/cp1252.h"
#include "messages/keypad_charset.h"

namespace zelvox::messages {
namespace {

using image::ConfigImage;
using Bytes = std::vector<std::uint8_t>;

Bytes slotBytes(const ConfigImage& image, std::size_t offset) {
  // The range is not checked, so the whole slot must lie inside the image.
  return Bytes(image.bytes.begin() + offset, image.bytes.begin() + offset + kMessageSlotSize);
}

Bytes padded(Bytes b) {
  b.resize(kMessageSlotSize, 0);
  return b;
}

std::string pad14(std::string s) {
  // Reading gives 14 characters whatever the slot holds, so expected texts are filled up with
  // spaces, whereas slot bytes are filled up with zeros.
  s.resize(kNameTextMax, ' ');
  return s;
}

TEST(KeypadCharset, PairsFollowTheScreenAndKeypadStrings) {
  // After the conversion each character is one byte, so its position in the string is also its
  // index in kKeypadPairs.
  const std::string screen = cp1252FromUtf8("âãáàêéíôóõúüçÁÀÃÂÉÊÍÓÔÕÚÜÇ°¹²³");
  ASSERT_EQ(screen.size(), kKeypadPairs.size());
  for (std::size_t i = 0; i < kKeypadPairs.size(); ++i) {
    // Two runs of codes: the 26 letters take 0x7E to 0x97, the four symbols 0x9E to 0xA1. For
    // example "ç" at index 12 is 0x7E + 12 = 0x8A.
    const std::uint8_t keypad = static_cast<std::uint8_t>(i < 26 ? 0x7E + i : 0x9E + (i - 26));
    EXPECT_EQ(kKeypadPairs[i].screen, static_cast<std::uint8_t>(screen[i])) << i;
    EXPECT_EQ(kKeypadPairs[i].keypad, keypad) << i;
  }
}

// A text written to a slot: the slot's bytes, and what reading it back shows.
struct SlotCase {
  const char* name;
  std::string text;  // UTF-8, converted to Windows-1252 before writing
  Bytes stored;
  std::string readBack;  // UTF-8
};

void PrintTo(const SlotCase& c, std::ostream* os) {
  *os << c.name;
}

class SlotTranslation : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotTranslation, WritesKeypadBytesAndReadsScreenText) {
  const SlotCase& c = GetParam();
  ConfigImage image;
  image.bytes.fill(0xEE);  // every slot byte must be written, the neighbours kept
  // The second zone slot has a neighbour on both sides: +15 is the last byte of the slot before
  // it, +32 the first of the slot after it.
  MensagemParaTeclado(image, kZoneNamesOffset + 16, cp1252FromUtf8(c.text));
  EXPECT_EQ(slotBytes(image, kZoneNamesOffset + 16), padded(c.stored));
  EXPECT_EQ(image[kZoneNamesOffset + 15], 0xEE);
  EXPECT_EQ(image[kZoneNamesOffset + 32], 0xEE);
  EXPECT_EQ(utf8FromCp1252(MensagemParaTela(image, kZoneNamesOffset + 16)), c.readBack);
}

// A character without a keypad code is stored as it is and read by the keypad's rules, so some
// texts do not come back. "~" is stored as 0x7E, which the keypad table gives to "â"; "ñ" stays
// 0xF1 and is shown as a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, SlotTranslation,
    ::testing::Values(
        SlotCase{"Plain", "Sala", {0x53, 0x61, 0x6C, 0x61}, "Sala          "},
        SlotCase{"Accents", "Ação", {0x41, 0x8A, 0x7F, 0x6F}, "Ação          "},
        SlotCase{"Symbols", "Nº°¹²³", {0x4E, 0xBA, 0x9E, 0x9F, 0xA0, 0xA1}, "N °¹²³        "},
        SlotCase{"TildeComesBackAsCircumflex", "a~", {0x61, 0x7E}, "aâ            "},
        SlotCase{
            "UnpairedHighLetterReadsAsSpace", "Niño", {0x4E, 0x69, 0xF1, 0x6F}, "Ni o          "},
        SlotCase{"Empty", "", {}, "              "},
        SlotCase{
            "FullLine",
            "Zona da frente",
            {0x5A, 0x6F, 0x6E, 0x61, 0x20, 0x64, 0x61, 0x20, 0x66, 0x72, 0x65, 0x6E, 0x74, 0x65},
            "Zona da frente"},
        // Longer than a keypad line: cut to 14, the slot keeps its zero ending.
        SlotCase{
            "TooLong",
            "ABCDEFGHIJKLMNOPQRST",
            {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E},
            "ABCDEFGHIJKLMN"}),
    [](const auto& info) { return std::string(info.param.name); });

// The values sit at the edges of the ranges: 0x7D and 0x7E where the letters begin, 0x97 and 0x98
// where they end, 0x9E and 0xA1 around the symbols, 0xA7 and 0xA8 where bytes stop being shown as
// themselves.
TEST(MensagemParaTela, ShowsEveryKeypadByteAsTheRulesSay) {
  // byte -> screen character (Windows-1252)
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {0x00, ' '},  {0x1F, ' '},  {0x20, ' '},  {0x41, 'A'},  {0x7D, '}'},  {0x7E, 0xE2},
      {0x8A, 0xE7}, {0x97, 0xC7}, {0x98, 0x98}, {0x9D, 0x9D}, {0x9E, 0xB0}, {0xA1, 0xB3},
      {0xA2, 0xA2}, {0xA7, 0xA7}, {0xA8, ' '},  {0xF1, ' '},  {0xFF, ' '},
  };
  for (const auto& [keypad, screen] : cases) {
    ConfigImage image;
    image[kUserNamesOffset] = keypad;
    const std::string shown = MensagemParaTela(image, kUserNamesOffset);
    ASSERT_EQ(shown.size(), kNameTextMax);
    EXPECT_EQ(static_cast<std::uint8_t>(shown[0]), screen) << int{keypad};
  }
}

TEST(MensagemParaTela, ReadsPastTheImageEndAsSpaces) {
  ConfigImage image;
  image[ConfigImage::kSize - 1] = 'X';
  // One byte of this slot lies inside the image; the other 13 characters come out as spaces
  // instead of being read from beyond it.
  EXPECT_EQ(MensagemParaTela(image, ConfigImage::kSize - 1), pad14("X"));
  EXPECT_EQ(MensagemParaTela(image, ConfigImage::kSize + 100), pad14(""));
}

TEST(MensagemParaTeclado, NeverWritesPastTheImage) {
  ConfigImage image;
  const ConfigImage before = image;
  // The eight letters would fit into the eight bytes left, but the 16-byte slot would not, and
  // then nothing is written, not even a part.
  MensagemParaTeclado(image, ConfigImage::kSize - 8, "ABCDEFGH");
  MensagemParaTeclado(image, ConfigImage::kSize + 16, "ABC");
  EXPECT_EQ(image, before);
}

// Distinct text per slot so that a slot landing in the wrong row shows.
std::string slotTag(std::size_t area, std::size_t slot) {
  return "A" + std::to_string(area) + "S" + std::to_string(slot);
}

struct Area {
  std::size_t offset;
  std::size_t slots;
  // A pointer to member, so that one table serves the initial, the shown and the edited lists
  // alike.
  NameGrid NameGridTexts::*grid;
};

constexpr Area kAreas[] = {
    {kZoneNamesOffset, 64, &NameGridTexts::SGNameZones},
    {kUserNamesOffset, 64, &NameGridTexts::SGNameUsers},
    {kDeviceNamesOffset, 16, &NameGridTexts::SGNameDevices},
    {kPgmNamesOffset, 16, &NameGridTexts::SGNamePGM},
    {kPanicSFNamesOffset, 16, &NameGridTexts::SGNamePanicSF},
    {kFireSFNamesOffset, 16, &NameGridTexts::SGNameFireSF},
};

TEST(ShowMessages, PutsEverySlotIntoItsRowAndLeavesThePgmList) {
  ConfigImage image;
  for (std::size_t a = 0; a < std::size(kAreas); ++a) {
    for (std::size_t s = 0; s < kAreas[a].slots; ++s) {
      MensagemParaTeclado(image, kAreas[a].offset + 16 * s, slotTag(a, s));
    }
  }
  // The automatic user has a slot of its own outside the 64 user slots and appears in row 64 of
  // the user list, the one after the last numbered user.
  MensagemParaTeclado(image, kAutoUserNameOffset, cp1252FromUtf8("Automática"));

  const NameGridTexts initial = initialNameGridTexts();
  NameGridTexts names = initial;
  ShowMessages(image, names);

  for (std::size_t a = 0; a < std::size(kAreas); ++a) {
    const NameGrid& grid = names.*kAreas[a].grid;
    if (kAreas[a].offset == kPgmNamesOffset) {
      // These slots were filled with tags as well, so an unchanged list proves that ShowMessages
      // passes them over.
      EXPECT_EQ(grid, initial.SGNamePGM);
      continue;
    }
    for (std::size_t s = 0; s < kAreas[a].slots; ++s) {
      EXPECT_EQ(grid.texts[s], pad14(slotTag(a, s))) << "area " << a << " slot " << s;
    }
    // Only the texts come from the image; the row labels have to stay.
    EXPECT_EQ(grid.labels, (initial.*kAreas[a].grid).labels);
  }
  EXPECT_EQ(utf8FromCp1252(names.SGNameUsers.texts[64]), "Automática    ");
}

TEST(UpdateMessages, WritesEveryRowIntoItsSlotAndOnlyTheMessageArea) {
  std::mt19937 rng(7);
  ConfigImage image;
  // Random content makes a stray write outside the message area visible, which a uniform image
  // might hide.
  for (auto& b : image.bytes)
    b = static_cast<std::uint8_t>(rng());
  const ConfigImage before = image;

  NameGridTexts names = initialNameGridTexts();
  for (std::size_t a = 0; a < std::size(kAreas); ++a) {
    for (std::size_t s = 0; s < kAreas[a].slots; ++s)
      (names.*kAreas[a].grid).texts[s] = slotTag(a, s);
  }
  // Has to be ignored: the slot is checked below for the fixed name, not for this one.
  names.SGNameUsers.texts[64] = "Outro nome";
  UpdateMessages(names, image);

  for (std::size_t a = 0; a < std::size(kAreas); ++a) {
    for (std::size_t s = 0; s < kAreas[a].slots; ++s) {
      ConfigImage expected;
      // Builds the expected slot at the start of a scratch image. The PGM area is included here,
      // unlike in ShowMessages.
      MensagemParaTeclado(expected, 0, slotTag(a, s));
      EXPECT_EQ(slotBytes(image, kAreas[a].offset + 16 * s), slotBytes(expected, 0))
          << "area " << a << " slot " << s;
    }
  }
  // The automatic user is always "Automática", with "á" as its keypad byte.
  EXPECT_EQ(slotBytes(image, kAutoUserNameOffset),
            padded({0x41, 0x75, 0x74, 0x6F, 0x6D, 0x80, 0x74, 0x69, 0x63, 0x61}));
  // Covers the bytes before and after the message area; bytes inside it that belong to no slot are
  // not looked at.
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    if (i < kMessageAreaOffset || i >= kMessageAreaOffset + kMessageAreaSize) {
      ASSERT_EQ(image[i], before[i]) << "offset " << i;
    }
  }
}

TEST(ShowMessages, ListsShortOfRowsGrowToHoldEverySlot) {
  ConfigImage image;
  // The last zone slot, so that the list must grow to its full length for the text to appear.
  MensagemParaTeclado(image, kZoneNamesOffset + 16 * 63, "Fundos");
  NameGridTexts names;  // no rows at all
  ShowMessages(image, names);
  EXPECT_EQ(names.SGNameZones.texts.size(), kZoneNameRows);
  EXPECT_EQ(names.SGNameZones.labels.size(), kZoneNameRows);
  EXPECT_EQ(names.SGNameZones.texts[63], pad14("Fundos"));
  EXPECT_EQ(names.SGNameUsers.texts.size(), kUserNameRows);
  EXPECT_EQ(names.SGNameUsers.labels.size(), kUserNameRows);
  // The list that ShowMessages leaves alone is not grown either.
  EXPECT_TRUE(names.SGNamePGM.texts.empty());
}

TEST(UpdateMessages, MissingRowsWriteEmptySlots) {
  ConfigImage image;
  // Nonzero everywhere, so zeros in a slot can only come from UpdateMessages, which treats a
  // missing row as an empty text.
  image.bytes.fill(0x41);
  NameGridTexts names;  // no rows at all
  UpdateMessages(names, image);
  EXPECT_EQ(slotBytes(image, kZoneNamesOffset + 16 * 63), padded({}));
  EXPECT_EQ(slotBytes(image, kFireSFNamesOffset), padded({}));
}

TEST(MessageArea, NamesSurviveAWriteAndReadBackWithTheirPadding) {
  const NameGridTexts initial = initialNameGridTexts();
  ConfigImage image;
  UpdateMessages(initial, image);
  // Starts from the initial lists because ShowMessages supplies neither labels nor PGM names.
  NameGridTexts shown = initial;
  ShowMessages(image, shown);
  EXPECT_EQ(shown.SGNameZones.texts[0], "Zona 01       ");
  EXPECT_EQ(utf8FromCp1252(shown.SGNamePanicSF.texts[15]), "Pânico SF 16  ");
  // Zone rows past the labelled ones exist and come back as blank lines.
  EXPECT_EQ(shown.SGNameZones.texts[63], pad14(""));

  // Writing the padded texts back gives the same bytes: the spaces are stored.
  ConfigImage again = image;
  UpdateMessages(shown, again);
  for (std::size_t i = 0; i < kMessageSlotSize; ++i) {
    // Positions 0 to 13 hold "Zona 01" and its seven spaces as 0x20; 14 and 15 are the zero
    // ending, which a full line keeps too.
    EXPECT_EQ(again[kZoneNamesOffset + i], i < kNameTextMax ? "Zona 01       "[i] : 0);
  }
}

}  // namespace
}  // namespace zelvox::messages
