#include "runtime/text/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/testing/failure_of.h"

namespace rt {
namespace {

TEST(TextValue, ReadsTheLongestNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {"E5", 0},
      {".5", 0.5},
      {"5.", 5},
      {"  42", 42},
      {"\t42", 0},  // only blanks are skipped
      {"- 5", 0},
      {"-2.25", -2.25},
      {"+7", 7},
      {"1 2", 1},
      {"123-45-6789", 123},
      {"123456789", 123456789},
      {"1E3", 1000},
      {"1e+3", 1000},
      {"25D-1", 2.5},
      {"25d2", 2500},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"2.5.5", 2.5},
      {" 1.234568E+07", 12345680},
      {"0.1", 0.1},
      {"-.0625", -0.0625},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(TextValue, RoundsCorrectlyAndKeepsOutOfRangeValuesSigned) {
  // A long digit string must round once, not digit by digit.
  EXPECT_EQ(TextValue("0.1000000000000000055511151231257827"), 0.1);
  EXPECT_EQ(TextValue("9007199254740993"), 9007199254740992.0);  // tie to even
  EXPECT_EQ(TextValue("1E400"), HUGE_VAL);
  EXPECT_EQ(TextValue("-1D400"), -HUGE_VAL);
  EXPECT_EQ(TextValue("1E-400"), 0);
  EXPECT_EQ(TextValue("4.9406564584124654E-324"), std::numeric_limits<double>::denorm_min());
  // At the edges of what is rounded with one division (19 digits, 2^53, 22
  // digits after the point) and just past them, with a sign or without.
  for (const std::string digits :
       {"9007199254740992", "9007199254740993.0", "900719925474099.3", "1234567890123456789",
        "12345678901234567891", ".1234567890123456789012", ".12345678901234567890123",
        "0.0000000000000000000001", "0.00000000000000000000001", "00000000000000000000000001.5"}) {
    for (const std::string& text : {"  " + digits, "-" + digits, digits + "E0"}) {
      EXPECT_EQ(TextValue(text), std::strtod(text.c_str(), nullptr)) << text;
    }
  }
}

TEST(NumberText, SingleTexts) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1, " 1"},
      {-1, "-1"},
      {101, " 101"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {1e7f, " 1E+07"},
      {-12345678, "-1.234568E+07"},
      {0.5f, " .5"},
      {-0.0625f, "-.0625"},
      {0.1f, " .1"},
      {1.0f / 3, " .3333333"},
      {8.100001f, " 8.100001"},
      {1.0125f, " 1.0125"},
      {123.45f, " 123.45"},
      {0.001f, " .001"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {1.1e-7f, " 1.1E-07"},
      {2.5e-20f, " 2.5E-20"},
      {3e38f, " 3E+38"},
      {9.9999999f, " 10"},  // rounds up into the next decade
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    NumberTextBuffer buffer;
    EXPECT_EQ(NumberText(c.value, buffer), c.text) << c.value;
  }
}

TEST(NumberText, DoubleTexts) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.0 / 3, " .3333333333333333"},
      {-2.0 / 3, "-.6666666666666666"},
      {1.5e-10, " .00000000015"},
      {1.5e-16, " 1.5D-16"},
      {1e16, " 1D+16"},
      {1e15, " 1000000000000000"},
      {123456789.0, " 123456789"},
      {0.1, " .1"},
      {26.2, " 26.2"},
      {1e-300, " 1D-300"},
      // 0.1 + 0.2 is 0.30000000000000004: 16 digits round it back.
      {0.1 + 0.2, " .3"},
  };
  for (const Case& c : cases) {
    NumberTextBuffer buffer;
    EXPECT_EQ(NumberText(c.value, buffer), c.text) << c.value;
  }
}

TEST(NumberText, TiesRoundToEvenOnTheExactValue) {
  // Singles from 2^23 to 2^24 are whole numbers, so these are exact ties
  // at the 8th digit; each goes to the even 7th digit.
  EXPECT_EQ(NumberText(12345685.0f), " 1.234568E+07");
  EXPECT_EQ(NumberText(12345675.0f), " 1.234568E+07");
  EXPECT_EQ(NumberText(12345665.0f), " 1.234566E+07");
  // The double 0.125 is exact and keeps its three digits.
  NumberTextBuffer buffer;
  EXPECT_EQ(NumberText(0.125, buffer), " .125");
}

TEST(NumberText, FoodEnergyStyleValuesShowTheirTenths) {
  // Values with one decimal, as a food record holds them: n/10 in single.
  for (int k = 0; k < 100; ++k) {
    const int n = k * 97 + 3;
    const float value = static_cast<float>(n) / 10;
    std::string expected = " ";
    if (n / 10 != 0) expected += std::to_string(n / 10);
    if (n % 10 != 0) expected += "." + std::to_string(n % 10);
    EXPECT_EQ(NumberText(value), expected) << n;
  }
}

TEST(NumberText, NotFiniteIsAFailingOperation) {
  for (double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    NumberTextBuffer buffer;
    EXPECT_NE(testing::FailureOf([&] { NumberText(value, buffer); }).find("Overflow"),
              std::string::npos)
        << value;
    EXPECT_THROW(NumberText(static_cast<float>(value)), Failure);
  }
}

TEST(NumberText, ASingleTextReadsBackToTheSameText) {
  // Seven digits cannot tell every pair of singles apart, but the single
  // nearest to a text must give that text again: a stored single survives
  // any number of readings and writings.
  std::mt19937 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string text = NumberText(f);
    const float back = static_cast<float>(TextValue(text));
    ASSERT_EQ(NumberText(back), text) << f;
    // And it is the value written to 7 digits: within half a unit of the 7th.
    if (f != 0) {
      const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(double(f)))) - 6);
      ASSERT_LE(std::fabs(double(back) - double(f)), unit) << text;
    }
  }
}

TEST(NumberText, ASingleOfSixDigitsReadsBackExactly) {
  // A single made from at most 6 significant digits comes back as itself.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digits(1, 999999);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const float f = static_cast<float>(digits(random) * std::pow(10.0, exponent(random)));
    ASSERT_EQ(static_cast<float>(TextValue(NumberText(f))), f) << NumberText(f);
  }
}

// The text into a buffer, where small whole numbers take a straight path,
// against the text made as a string, and the value worked out without the
// text against that text read back: for the wholes around and inside that
// path's range, the values next to them, fractions, negatives, zeros and
// random finite bit patterns.
TEST(NumberText, IntoABufferIsTheTextAndReadsBackAsNumberTextValue) {
  std::vector<float> values = {0.0f, -0.0f, 0.5f, 0.99999994f, 99.5f, 1e7f, -1.0f, -15.0f};
  for (int whole = -3; whole <= 1000; ++whole) {
    const auto value = static_cast<float>(whole);
    values.insert(values.end(), {value, std::nextafter(value, -1e9f), std::nextafter(value, 1e9f),
                                 value + 0.25f});
  }
  std::mt19937 random(4021);
  while (values.size() < 20000) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const float value : values) {
    NumberTextBuffer buffer;
    const std::string_view text = NumberText(value, buffer);
    const std::string plain = NumberText(value);
    ASSERT_EQ(text, plain) << value;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(NumberTextValue(value)),
              std::bit_cast<std::uint64_t>(TextValue(plain)))
        << value;
  }
}

TEST(NumberText, BareTextHasNoBlankBeforeAValueNotNegative) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{11, "11"}, {0, "0"}, {-0.0f, "0"}, {-3, "-3"}, {0.5f, ".5"}, {1e7f, "1E+07"}};
  for (const Case& c : cases) EXPECT_EQ(BareNumberText(c.value), c.text) << c.value;
  EXPECT_THROW(BareNumberText(HUGE_VALF), Failure);
}

TEST(DigitsValue, OnlyDigitsUpToTheirCount) {
  struct Case {
    std::string_view text;
    std::size_t max_digits;
    std::optional<int> value;
  } cases[] = {
      {"7", 3, 7},       {"007", 3, 7},     {"123", 3, 123},     {"1234", 3, std::nullopt},
      {"", 3, std::nullopt},  {" 1", 3, std::nullopt}, {"1 ", 3, std::nullopt},
      {"+1", 3, std::nullopt}, {"-1", 3, std::nullopt}, {"1.0", 3, std::nullopt},
      {"1a", 3, std::nullopt}, {"999999999", 9, 999999999}, {"9999999999", 12, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DigitsValue(c.text, c.max_digits), c.value) << c.text;
}

TEST(NearestWhole, TiesGoToEven) {
  struct Case {
    float value, whole;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, -0}, {-2.5, -2},
               {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(NearestWhole(c.value), c.whole) << c.value;
  }
}

}  // namespace
}  // namespace rt
