#include "runtime/text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <iconv.h>

#include <string>

namespace rt {
namespace {

TEST(Cp437Test, GlyphsOfTheWholeRange) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "},  {0x01, "\u263A"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"},
      {0x20, " "},  {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"},
      {0x80, "\u00C7"}, {0xB3, "\u2502"}, {0xC9, "\u2554"}, {0xCD, "\u2550"},
      {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << "byte " << int(c.byte);
  }
}

// The upper half is the standard code page: the C library's converter must
// agree on every byte.
TEST(Cp437Test, UpperHalfAgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter installed";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(byte)), std::string(out, out_ptr))
        << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(Cp437Test, TypedCharactersTheCodePageHoldsAndLacks) {
  struct Case {
    char32_t code;
    std::optional<std::uint8_t> byte;
  };
  const Case cases[] = {
      {U'a', 'a'},     {U' ', ' '},     {U'~', '~'},      {U'\u00E9', 0x82}, {U'\u00C7', 0x80},
      {U'\u00A0', 0xFF}, {U'\u2554', 0xC9}, {U'\u20AC', {}}, {U'\u00E3', {}},  {0x01, {}},
      {0x7F, {}},      {U'\u263A', {}},  {U'\u2302', {}},   {0x1F600, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437OfTyped(c.code), c.byte) << "U+" << std::hex << static_cast<std::uint32_t>(c.code);
  }
}

// Every letter of the upper half typed as its glyph gives its own byte back.
TEST(Cp437Test, EveryUpperHalfGlyphTypedGivesItsByte) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string_view utf8 = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
    char32_t code = 0;
    if (utf8.size() == 2) {
      code = (utf8[0] & 0x1F) << 6 | (utf8[1] & 0x3F);
    } else {
      ASSERT_EQ(utf8.size(), 3u);
      code = (utf8[0] & 0x0F) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F);
    }
    EXPECT_EQ(Cp437OfTyped(code), static_cast<std::uint8_t>(byte)) << "byte " << byte;
  }
}

TEST(Cp437Test, Utf8TextsToTheCodePageAndBack) {
  using Trouble = Cp437Text::Trouble;
  struct Case {
    std::string utf8;
    std::string text;
    Trouble trouble;
    std::string character;
  };
  const std::vector<Case> cases = {
      {"Caf\u00e9 au lait", "Caf\x82 au lait", Trouble::kNone, ""},
      {"", "", Trouble::kNone, ""},
      {"\u00a0\u2591", "\xff\xb0", Trouble::kNone, ""},
      {"snow \u2603 man", "", Trouble::kLacking, "\u2603"},
      {"tab\there", "", Trouble::kControl, "\t"},
      {"del\x7f", "", Trouble::kControl, "\x7f"},
      {"c1 \u0085", "", Trouble::kControl, "\u0085"},
      {"latin1 \xe9t\xe9", "", Trouble::kNotUtf8, "\xe9t"},
      {"cut \xe2\x98", "", Trouble::kNotUtf8, "\xe2\x98"},
      {"overlong \xc0\xaf", "", Trouble::kNotUtf8, "\xc0"},
      {"surrogate \xed\xa0\x80", "", Trouble::kNotUtf8, "\xed\xa0\x80"},
  };
  for (const Case& c : cases) {
    const Cp437Text converted = Cp437OfUtf8(c.utf8);
    EXPECT_EQ(converted.text, c.text) << c.utf8;
    EXPECT_EQ(converted.trouble, c.trouble) << c.utf8;
    EXPECT_EQ(converted.character, c.character) << c.utf8;
    if (c.trouble == Trouble::kNone) {
      EXPECT_EQ(Utf8OfCp437(converted.text), c.utf8);
    }
  }
}

}  // namespace
}  // namespace rt
