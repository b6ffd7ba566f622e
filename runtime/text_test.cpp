/*
 * Checks cutting byte strings by position and counting their bytes, mostly at the edges: starts
 * before and past the text, lengths too long or below 1.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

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

// A start of 0 moves to 1 before the length is counted, so 0 with length 2 gives AB, not just A.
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

TEST(Text, LeftTextAndLength) {
  EXPECT_EQ(LeftText("ABCDE", 2), "AB");
  EXPECT_EQ(LeftText("ABCDE", 9), "ABCDE");
  EXPECT_EQ(LeftText("ABCDE", 0), "");
  EXPECT_EQ(LeftText("ABCDE", -3), "");
  EXPECT_EQ(TextLength(""), 0);
  // Bytes, not characters: a code page 437 byte and a NUL count as one each.
  const std::string bytes("a\xB3\0b", 4);
  EXPECT_EQ(TextLength(bytes), 4);
  // Position 2 is index 1, so this takes 0xB3 and the NUL; the explicit size keeps the NUL in the
  // expected string.
  EXPECT_EQ(SubText(bytes, 2, 2), std::string("\xB3\0", 2));
}

}  // namespace
}  // namespace rt
