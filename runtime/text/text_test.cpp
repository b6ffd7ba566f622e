#include "runtime/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>
#include <string>

namespace rt {
namespace {

TEST(Text, SubTextToTheEnd) {
  struct Case {
    const char* text;
    long start;
    const char* result;
  } cases[] = {{"ABCDE", 1, "ABCDE"}, {"ABCDE", 3, "CDE"}, {"ABCDE", 5, "E"},
               {"ABCDE", 6, ""},      {"ABCDE", 0, "ABCDE"}, {"ABCDE", -4, "ABCDE"},
               {"", 1, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(SubText(c.text, c.start), c.result) << c.text << " " << c.start;
  }
}

TEST(Text, SubTextWithALength) {
  struct Case {
    const char* text;
    long start, length;
    const char* result;
  } cases[] = {{"ABCDE", 2, 3, "BCD"}, {"ABCDE", 4, 10, "DE"}, {"ABCDE", 6, 1, ""},
               {"ABCDE", 2, 0, ""},    {"ABCDE", 2, -1, ""},   {"ABCDE", 0, 2, "AB"},
               {"ABCDE", 5, 1, "E"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SubText(c.text, c.start, c.length), c.result)
        << c.text << " " << c.start << " " << c.length;
  }
}

TEST(Text, LengthInBytes) {
  EXPECT_EQ(TextLength(""), 0);
  // Bytes, not characters: a code page 437 byte and a NUL count as one each.
  const std::string bytes("a\xB3\0b", 4);
  EXPECT_EQ(TextLength(bytes), 4);
  EXPECT_EQ(SubText(bytes, 2, 2), std::string("\xB3\0", 2));
}

TEST(Text, TrimmedDropsTheBlanksAtBothEndsOnly) {
  struct Case {
    std::string_view text, blanks, trimmed;
  } cases[] = {
      {"", " ", ""},           {"   ", " ", ""},          {"a", " ", "a"},
      {"  a b  ", " ", "a b"}, {"\ta\t", " ", "\ta\t"}, {" \t a\r ", " \t\r", "a"},
      {std::string_view("\0a\0", 3), " ", std::string_view("\0a\0", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Trimmed(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

// A column is padded to its width on its own side and never cut.
TEST(Text, PaddingFillsAColumnAndKeepsALongerTextWhole) {
  struct Case {
    std::string_view text;
    size_t width;
    std::string_view right, left;
  } cases[] = {
      {"", 0, "", ""},           {"", 3, "   ", "   "},     {"ab", 4, "ab  ", "  ab"},
      {"abc", 3, "abc", "abc"},  {"abcd", 2, "abcd", "abcd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width), c.right) << '"' << c.text << "\" " << c.width;
    EXPECT_EQ(PadLeft(c.text, c.width), c.left) << '"' << c.text << "\" " << c.width;
  }
}

// Against the plain search of the standard library: texts of every length
// around the word size, with the last non-blank at every place, and random
// texts of blanks and bytes next to a blank (0x00, 0x1F, 0x21, 0xA0, 0xFF).
TEST(Text, LastNonBlankIsTheLastByteThatIsNotABlank) {
  for (size_t length = 0; length <= 33; ++length) {
    const std::string blanks(length, ' ');
    EXPECT_EQ(LastNonBlank(blanks), std::string::npos) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char c : {'x', '\0', '\x1f', '!', '\xa0', '\xff'}) {
        std::string text = blanks;
        text[at] = c;
        ASSERT_EQ(LastNonBlank(text), at) << length << " " << at << " " << int(c);
      }
    }
  }
  std::mt19937 random(1217);
  const std::string bytes(" \0\x1f!\xa0\xff ", 7);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 70, ' ');
    const unsigned density = 1 + random() % 16;
    for (char& c : text) {
      if (random() % 16 < density) c = bytes[random() % bytes.size()];
    }
    // A view from an odd start, so that the words are not aligned.
    const size_t skip = random() % 3;
    const std::string_view view = std::string_view(text).substr(std::min(skip, text.size()));
    ASSERT_EQ(LastNonBlank(view), view.find_last_not_of(' ')) << text;
  }
}

TEST(Text, FieldEndIsTheFirstDelimiter) {
  // Each delimiter at every place of texts up to 70 bytes, and a later
  // delimiter that does not count.
  for (size_t length = 0; length <= 70; ++length) {
    const std::string plain(length, 'x');
    EXPECT_EQ(FieldEnd(plain), length) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char c : {'\n', '\r', ','}) {
        std::string text = plain;
        text[at] = c;
        if (at + 1 < length) text[at + 1] = '\n';
        ASSERT_EQ(FieldEnd(text), at) << length << " " << at << " " << int(c);
      }
    }
  }
  // Long fields, the delimiter on either side of where a search window of
  // some power of two would end.
  for (const size_t at : {511, 512, 1023, 1024, 1025, 2047, 2048, 4095, 4096, 5000}) {
    for (const char c : {'\n', '\r', ','}) {
      std::string text(6000, 'x');
      text[at] = c;
      text[5999] = '\n';
      ASSERT_EQ(FieldEnd(text), at) << at << " " << int(c);
    }
  }
  EXPECT_EQ(FieldEnd(std::string(6000, 'x')), 6000u);
  // Random texts of bytes that are delimiters or near them (a bit apart,
  // the sign bit set), against the search of the standard library.
  std::mt19937 random(2023);
  const std::string bytes("\n\r,\x0b\x0c\x8a\x8d\xac-.\0 a", 13);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 300, 'y');
    const unsigned density = random() % 8;
    for (char& c : text) {
      if (random() % 64 < density) c = bytes[random() % bytes.size()];
    }
    const size_t skip = random() % 3;
    const std::string_view view = std::string_view(text).substr(std::min(skip, text.size()));
    const size_t expected = std::min(view.find_first_of(std::string_view("\n\r,", 3)), view.size());
    ASSERT_EQ(FieldEnd(view), expected) << text;
  }
}

}  // namespace
}  // namespace rt
