// The number conversions against plain reference versions of the same
// rules: TextValue built on a copied digit string and std::from_chars,
// NumberText on std::string pieces. The versions in numbers.cpp, with their
// straight paths, must give the very same double (sign of zero included)
// and the very same text for every input, so these compare bit for bit and
// byte for byte over random and boundary inputs.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/text/numbers.h"

namespace rt {
namespace {

namespace reference {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double TextValue(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string number;
  bool any_digit = false;
  while (i < n && IsDigit(text[i])) {
    number.push_back(text[i++]);
    any_digit = true;
  }
  if (i < n && text[i] == '.') {
    number.push_back('.');
    ++i;
    while (i < n && IsDigit(text[i])) {
      number.push_back(text[i++]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) exponent.push_back(text[j++]);
      number += exponent;
    }
  }
  double value = 0;
  const char* first = number.data();
  const char* last = first + number.size();
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range || end != last) {
    value = std::strtod(number.c_str(), nullptr);
  }
  return negative ? -value : value;
}

template <typename T>
void Digits(T magnitude, int precision, std::string* digits, int* e) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific, precision - 1);
  (void)ec;
  std::string text(buffer, end);
  const size_t at = text.find('e');
  digits->clear();
  for (size_t i = 0; i < at; ++i) {
    if (text[i] != '.') digits->push_back(text[i]);
  }
  while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
  *e = std::atoi(text.c_str() + at + 1) + 1;
}

template <typename T>
std::string Format(T value, int precision, char exponent_letter) {
  if (!std::isfinite(value)) throw Failure("Overflow in NumberText", "", "the value is not finite");
  if (value == 0) return " 0";
  std::string out(1, std::signbit(value) ? '-' : ' ');
  std::string d;
  int e = 0;
  Digits(std::fabs(value), precision, &d, &e);
  const int len = static_cast<int>(d.size());
  const int exponent_value = e - 1;
  if (e > 0) {
    if ((len > e ? len : e) <= precision) {
      if (len <= e) {
        out += d;
        out.append(static_cast<size_t>(e - len), '0');
      } else {
        out += d.substr(0, static_cast<size_t>(e));
        out += '.';
        out += d.substr(static_cast<size_t>(e));
      }
      return out;
    }
  } else if (-e + len <= precision) {
    out += '.';
    out.append(static_cast<size_t>(-e), '0');
    out += d;
    return out;
  }
  out += d[0];
  if (len > 1) {
    out += '.';
    out += d.substr(1);
  }
  out += exponent_letter;
  out += exponent_value < 0 ? '-' : '+';
  std::string exponent = std::to_string(exponent_value < 0 ? -exponent_value : exponent_value);
  if (exponent.size() < 2) exponent.insert(0, "0");
  out += exponent;
  return out;
}

std::string NumberText(float value) { return Format(value, 7, 'E'); }
std::string NumberText(double value) { return Format(value, 16, 'D'); }

}  // namespace reference

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// TextValue and the reference agree bit for bit on `text`.
void ExpectSameValue(const std::string& text) {
  const double fast = TextValue(text);
  const double slow = reference::TextValue(text);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(slow))
      << Quoted(text) << " gives " << fast << ", the reference " << slow;
}

template <typename T>
void ExpectSameText(T value) {
  NumberTextBuffer buffer;
  if (!std::isfinite(value)) {
    EXPECT_THROW(NumberText(value, buffer), Failure);
    EXPECT_THROW(NumberTextValue(value), Failure);
    return;
  }
  // The text written into a buffer is the reference's, and the value worked
  // out without the text is what reading the text gives.
  const std::string text(NumberText(value, buffer));
  ASSERT_EQ(text, reference::NumberText(value))
      << std::hexfloat << value << std::defaultfloat << " (" << value << ")";
  ASSERT_EQ(std::bit_cast<std::uint64_t>(NumberTextValue(value)),
            std::bit_cast<std::uint64_t>(reference::TextValue(text)))
      << Quoted(text) << " is read as " << NumberTextValue(value);
}

TEST(TextValueReference, BoundaryTexts) {
  const std::vector<std::string> texts = {
      "", " ", "+", "-", ".", "+.", "-.", "e5", ".e5", "0", "-0", "+0", "-0.0", "-.0e5",
      "00000000000000000000000000000001", "0.00000000000000000000000000000001",
      "1234567890123456789", "12345678901234567890", "123456789012345678901234567890",
      "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740994",
      "9007199254740995", "18014398509481985", "9.007199254740993", "900719925474099.3",
      "1e22", "1e23", "1e-22", "1e-23", "9007199254740991e22", "9007199254740991e-22",
      "9007199254740991e23", "9007199254740991e-23", "1.5e21", "1.5e22", "15e21",
      "0.000000000000000000001e22", "123.456e-20", "1e308", "1.7976931348623157e308",
      "1.7976931348623159e308", "1e309", "-1e309", "2.2250738585072014e-308",
      "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "1e-400", "-1e-400", "1e99999999999999999999",
      "1e-99999999999999999999", "0e99999999999999999999", "1E", "1E+", "1E-", "1Ex",
      "1D5", "1d-5", "1e+05", "1.e5", ".5e1", "5.", " 42", "   -42.5", "\t1", "- 1",
      "1 2", "123-45-6789", "2.5.5", "1e5e5", "1e0005", "1e-0000000000000000000001",
      " 1.234568E+07", " .3333333333333333", "-.6666666666666666", " 1.5D-16",
      " 9.999999999999999D+22", " 1.000000000000000D-22", "0.1000000000000000055511151231257827",
      "4.35", "8.100001", "226.8", "14.175", "4.725", "28.35",
      // Exact ties between two doubles, reached by a division of 17 to 19
      // digits: to even.
      "4503599627370496.5", "4503599627370497.5", "2251799813685248.25",
      "2251799813685248.75", "1125899906842624.125", "4503599627370496.50000",
      "450359962737049650e-2", "18446744073709551615", "1844674407370955161.5e-21",
  };
  for (const std::string& text : texts) ExpectSameValue(text);
}

TEST(TextValueReference, RandomTexts) {
  std::mt19937_64 random(0x5eed1);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + pick(0, 9)));
    return text;
  };
  // Loose texts from the characters that a number is made of.
  static const char kAlphabet[] = " +-.0123456789eEdDx";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    const int length = pick(0, 24);
    for (int k = 0; k < length; ++k) text.push_back(kAlphabet[pick(0, sizeof kAlphabet - 2)]);
    ExpectSameValue(text);
  }
  // Well-formed numbers: blanks, sign, digits, point, digits, exponent.
  static const char kLetters[] = "EeDd";
  for (int i = 0; i < 300000; ++i) {
    std::string text(static_cast<size_t>(pick(0, 2)), ' ');
    const int sign = pick(0, 3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    if (pick(0, 3) == 0) text += std::string(static_cast<size_t>(pick(1, 5)), '0');
    text += digits(pick(0, 22));
    if (pick(0, 2) != 0) text += '.' + digits(pick(0, 22));
    if (pick(0, 2) == 0) {
      text += kLetters[pick(0, 3)];
      const int exponent_sign = pick(0, 2);
      if (exponent_sign == 1) text += '-';
      if (exponent_sign == 2) text += '+';
      text += pick(0, 20) == 0 ? digits(pick(0, 25)) : std::to_string(pick(0, 40));
    }
    if (pick(0, 4) == 0) text += kAlphabet[pick(0, sizeof kAlphabet - 2)];
    ExpectSameValue(text);
  }
}

TEST(TextValueReference, SixteenToNineteenDigits) {
  // The significands a 64-bit integer holds, with the exponents rounded in
  // 128-bit integers, and just outside them.
  std::mt19937_64 random(0x5eed3);
  for (int i = 0; i < 300000; ++i) {
    const int digits = 16 + static_cast<int>(random() % 4);
    std::string text = std::to_string(random() % 9 + 1);
    for (int k = 1; k < digits; ++k) text.push_back(static_cast<char>('0' + random() % 10));
    const int point = static_cast<int>(random() % (digits + 1));
    if (point < digits) text.insert(static_cast<size_t>(point), ".");
    text += "E" + std::to_string(static_cast<int>(random() % 46) - 23);
    ExpectSameValue(text);
  }
}

TEST(TextValueReference, TextsOfRandomNumbers) {
  // What the programs read most: their own number texts and short decimals.
  std::mt19937_64 random(0x5eed2);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    const double d = std::bit_cast<double>(bits);
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(d)) ExpectSameValue(reference::NumberText(d));
    if (std::isfinite(f)) ExpectSameValue(reference::NumberText(f));
    char buffer[64];
    const double scaled = static_cast<double>(bits % 100000000) / std::pow(10.0, bits % 13);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, scaled);
    ExpectSameValue(std::string(buffer, result.ptr));
    result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, 16);
    if (std::isfinite(d)) ExpectSameValue(std::string(buffer, result.ptr));
  }
}

TEST(NumberTextReference, BoundaryValues) {
  std::vector<double> doubles = {0.0, -0.0, 1, -1, 0.1, 0.5, 1e16, 1e15, 1e-16, 1e-300,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  // Powers of ten and their neighbours: where the digit count, the form
  // (fixed or exponent) and the exponent's width change.
  for (int k = -320; k <= 308; ++k) {
    const double p = std::pow(10.0, k);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 9.5 * p,
                     9.9999995 * p, 9.999999999999999 * p, 9.9999999999999995 * p}) {
      doubles.push_back(v);
      doubles.push_back(-v);
    }
  }
  // Powers of two and their neighbours: where the spacing of the doubles
  // halves below the value.
  for (int k = -1074; k <= 1023; ++k) {
    const double p = std::ldexp(1.0, k);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 3 * p}) {
      doubles.push_back(v);
    }
  }
  for (double v : doubles) {
    ExpectSameText(v);
    ExpectSameText(static_cast<float>(v));
    const float f = static_cast<float>(v);
    ExpectSameText(std::nextafter(f, 0.0f));
    ExpectSameText(std::nextafter(f, HUGE_VALF));
  }
}

TEST(NumberTextReference, RandomValues) {
  std::mt19937_64 random(0x5eed3);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = random();
    ExpectSameText(std::bit_cast<double>(bits));
    ExpectSameText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    ExpectSameText(std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32)));
  }
  // Amounts as an analysis makes them: tenths of a record field scaled by a
  // portion, and running sums of those.
  double sum = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = random();
    const float field = static_cast<float>(bits % 100000) / 10.0f;
    const float portion = static_cast<float>((bits >> 20) % 4000) / 800.0f;
    const float amount = portion * field;
    ExpectSameText(amount);
    ExpectSameText(static_cast<float>((bits >> 40) % 10000000));
    sum = i % 1000 == 0 ? 0 : sum + static_cast<double>(amount);
    ExpectSameText(sum);
    ExpectSameText(static_cast<double>(bits % 100000000) / std::pow(10.0, bits % 19));
  }
}

TEST(NumberTextReference, ValuesAnAnalysisCanReach) {
  // Magnitudes from 10^-19 to 2^66 (and their single counterparts), where
  // every bit of the value counts in the rounding, most often.
  std::mt19937_64 random(0x5eed4);
  for (int i = 0; i < 400000; ++i) {
    const std::uint64_t bits = random();
    const int shift = static_cast<int>(bits >> 58);  // 0 to 63
    const double d = std::ldexp(static_cast<double>(bits >> 11 | 1), shift * 2 - 116);
    ExpectSameText(d);
    ExpectSameText(-d);
    const float f = std::ldexp(static_cast<float>(bits >> 40 | 1), shift * 3 - 150 + 24);
    ExpectSameText(f);
  }
}

TEST(NumberTextReference, ExactTiesAtTheLastDigit) {
  // c / 2^n with c odd has exactly n decimals, the last a 5: with one digit
  // more than the precision, the value lies exactly between two texts.
  std::mt19937_64 random(0x5eed5);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    const int n = static_cast<int>(bits % 16) + 1;  // 16 + 1 - n whole digits
    const double low = std::pow(10.0, 16 - n) * std::ldexp(1.0, n);
    const double c = std::floor(low + static_cast<double>(bits >> 12) * (9 * low / 0x1p52)) + 1;
    const double d = std::ldexp(std::fmod(c, 2) == 0 ? c + 1 : c, -n);
    if (d < 0x1p53) ExpectSameText(d);
    const int n7 = static_cast<int>(bits % 7) + 1;  // 7 + 1 - n7 whole digits
    const auto whole = static_cast<std::uint32_t>(std::pow(10.0, 7 - n7)) *
                       (static_cast<std::uint32_t>(bits >> 40) % 9 + 1);
    const std::uint32_t odd = (whole << n7) + (static_cast<std::uint32_t>(bits >> 20) % (1u << n7) | 1u);
    if (odd < (1u << 24)) ExpectSameText(std::ldexp(static_cast<float>(odd), -n7));
    // Whole singles from 10^7 to 2^24 ending in 5: ties at the 8th digit.
    ExpectSameText(static_cast<float>(10 * (1000000 + bits % 677721) + 5));
  }
}

TEST(TextValueReference, EveryShortFieldOfNumberCharacters) {
  // The fields of 4 and 5 bytes that most stored numbers are: every text of
  // those sizes over the characters of a field, a sign and an exponent
  // letter, then texts of any bytes.
  static const char kCharacters[] = " .0123456789-E";
  constexpr int kCount = sizeof kCharacters - 1;
  for (int size = 4; size <= 5; ++size) {
    int texts = 1;
    for (int i = 0; i < size; ++i) texts *= kCount;
    std::string text(static_cast<size_t>(size), ' ');
    for (int n = 0; n < texts; ++n) {
      for (int i = 0, rest = n; i < size; ++i, rest /= kCount) text[i] = kCharacters[rest % kCount];
      ExpectSameValue(text);
    }
  }
  std::mt19937_64 random(0x5eed6);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    std::string text(4 + bits % 2, ' ');
    for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>(bits >> (8 + 8 * k));
    ExpectSameValue(text);
  }
}

// NumberTextValue, bit for bit, against what the text it stands for reads
// as: NumberText's exact rounding written out, then read by TextValue.
template <typename T>
void ExpectReadBack(T value) {
  if (!std::isfinite(value)) {
    EXPECT_THROW(NumberTextValue(value), Failure);
    return;
  }
  NumberTextBuffer buffer;
  const std::string_view text = NumberText(value, buffer);
  const double read = TextValue(text);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(NumberTextValue(value)),
            std::bit_cast<std::uint64_t>(read))
      << std::hexfloat << value << std::defaultfloat << " (" << value << ") is written "
      << Quoted(std::string(text)) << ", which reads as " << read;
}

// The edges of the magnitudes NumberTextValue works out straight (singles
// from 10^-6 to 10^7, doubles from 10^-5 to 10^16) and around them: powers
// of ten and of two and their nearest neighbours, the ends of a binade
// (where the spacing of the doubles changes), both signs.
TEST(NumberTextValueReference, EdgesOfTheStraightPaths) {
  std::vector<double> doubles = {0.0, -0.0, std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max()};
  for (int k = -14; k <= 18; ++k) {
    const double p = std::pow(10.0, k);
    for (double v : {p, 0.5 * p, 2.5 * p, 9.5 * p, 9.999999999999999 * p, 9.9999999999999995 * p,
                     9.99999949 * p, 9.9999995 * p, 1.0000005 * p, 1.000000000000005 * p}) {
      double up = v, down = v;
      for (int i = 0; i < 6; ++i) {
        doubles.push_back(up);
        doubles.push_back(down);
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, 0.0);
      }
    }
  }
  for (int b = -45; b <= 60; ++b) {
    const double p = std::ldexp(1.0, b);
    for (int i = -8; i <= 8; ++i) {
      doubles.push_back(p + i * std::ldexp(1.0, b - 52));
      doubles.push_back(p * 2 + i * std::ldexp(1.0, b - 52));
    }
  }
  for (double v : doubles) {
    for (double d : {v, -v}) {
      ExpectReadBack(d);
      const float f = static_cast<float>(d);
      ExpectReadBack(f);
      ExpectReadBack(std::nextafter(f, 0.0f));
      ExpectReadBack(std::nextafter(f, HUGE_VALF));
    }
  }
}

// Random values over the straight paths and a little beyond, with random
// significands; the amounts an analysis makes (a field of a food record
// times a portion factor, in single) and their running sums.
void ExpectRandomReadBacks(std::uint64_t seed, long count) {
  std::mt19937_64 random(seed);
  double sum = 0;
  for (long i = 0; i < count; ++i) {
    const std::uint64_t bits = random();
    // Exponent fields from below 10^-11 to above 10^16, and 10^-6 to 10^7.
    const std::uint64_t double_field = 980 + (bits >> 52) % 104;
    const double d = std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFFu) | double_field << 52);
    ExpectReadBack(d);
    const auto float_field = static_cast<std::uint32_t>(103 + (bits >> 40) % 52);
    const float f = std::bit_cast<float>((static_cast<std::uint32_t>(bits) & 0x807FFFFFu) |
                                         float_field << 23);
    ExpectReadBack(f);
    const float field = static_cast<float>((bits >> 8) % 100000) /
                        static_cast<float>(std::pow(10.0, (bits >> 28) % 5));
    const float amount = static_cast<float>((bits >> 32) % 4000) / 800.0f * field;
    ExpectReadBack(amount);
    sum = i % 900 == 0 ? 0 : sum + NumberTextValue(amount);
    ExpectReadBack(sum);
  }
}

TEST(NumberTextValueReference, RandomValuesOfTheStraightPaths) {
  ExpectRandomReadBacks(0x5eed7, 250000);
}

// The same over 160 million values (half a minute): run by hand with
// --gtest_also_run_disabled_tests after a change to these paths.
TEST(NumberTextValueReference, DISABLED_TensOfMillionsOfRandomValues) {
  ExpectRandomReadBacks(0x5eed8, 40000000);
}

}  // namespace
}  // namespace rt
