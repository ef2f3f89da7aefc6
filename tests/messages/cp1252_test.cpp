/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions. Texts that convert
 * without loss run through one table both ways, while input that cannot be converted is tested
 * towards Windows-1252 alone, since a question mark does not lead back.
 */
#include "messages/cp1252.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zelvox::messages {
namespace {

struct CodecCase {
  const char* name;
  std::string utf8;
  std::string cp1252;
};

void PrintTo(const CodecCase& c, std::ostream* os) {
  *os << c.name;
}

class Cp1252BothWays : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp1252BothWays, ConvertsExactly) {
  EXPECT_EQ(cp1252FromUtf8(GetParam().utf8), GetParam().cp1252);
  EXPECT_EQ(utf8FromCp1252(GetParam().cp1252), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1252BothWays,
    ::testing::Values(CodecCase{"empty", "", ""}, CodecCase{"ascii", "Sala 1", "Sala 1"},
                      CodecCase{"cedilla_tilde", "Ação", "A\xE7\xE3o"},
                      CodecCase{"acute", "Usuário Master", "Usu\xE1rio Master"},
                      CodecCase{"degree_superscripts", "°¹²³", "\xB0\xB9\xB2\xB3"},
                      CodecCase{"range_80_9F", "€ “x” – ™", "\x80 \x93x\x94 \x96 \x99"},
                      CodecCase{"last_byte", "ÿ", "\xFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  // Includes the zero byte and the five codes Windows-1252 leaves unassigned, such as 0x81; they
  // too must come back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
}

// One question mark stands for a whole sequence, not for each byte: the four bytes of the emoji
// give one. After a broken sequence reading resumes at the byte that did not fit, so the "("
// behind 0xC3 is kept.
TEST(Cp1252, UnrepresentableOrMalformedInputBecomesQuestionMark) {
  struct Case {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"Ω", "?"},         // no Windows-1252 code
      {"a\xC3", "a?"},    // truncated sequence
      {"\xC3(x", "?(x"},  // bad continuation byte, resynchronised
      {"\x80", "?"},      // stray continuation byte
      {"😀b", "?b"},       // four-byte sequence outside the page
      {"\xC2\x80", "?"},  // C1 control that Windows-1252 replaces with a letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp1252FromUtf8(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace zelvox::messages
