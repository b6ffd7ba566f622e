#pragma once
// Number texts as the suite's stored files hold them.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The number at the start of `text`: leading blanks skipped, an optional
// sign, digits with an optional ".", an optional exponent (E, e, D or d, an
// optional sign, digits; a letter without digits ends the number before it).
// The longest such prefix, correctly rounded to double; 0 when there is no
// digit. Nothing after the number counts ("1 2" is 1, "123-45-6789" is 123).
// A number beyond the range of a double reads as an infinity with its sign
// (so that NumberText of it fails); one too small for a double reads as the
// nearest double, 0 or a subnormal.
inline double TextValue(std::string_view text);

// 7 significant digits (single) or 16 (double), round half to even on the
// exact value, trailing zeros dropped; fixed form when it fits in those
// digits (" .5", "-.0625", " 123"), otherwise exponent form (" 1E+07",
// " 1.234568E+07", " 1.1D-07"). One blank before a value that is not
// negative (negative zero gives " 0"), "-" before a negative one.
// A value that is not finite is a failing operation ("Overflow").
std::string NumberText(float value);
// A double's text is only ever written into a buffer (below); the deletion
// keeps a double from being narrowed to a single here without a word.
std::string NumberText(double value) = delete;

// NumberText without the blank before a value that is not negative: a
// count or a day as a sentence names it ("11 days", "day 3").
std::string BareNumberText(float value);

// The texts of both written into a buffer of the caller, without
// allocating. The view is valid until the buffer is written again.
// The longest text: a sign, 16 digits, a point, an exponent letter, its sign
// and 3 digits.
inline constexpr int kNumberTextMax = 23;
struct NumberTextBuffer {
  char bytes[kNumberTextMax];
};
std::string_view NumberText(float value, NumberTextBuffer& buffer);
std::string_view NumberText(double value, NumberTextBuffer& buffer);

// TextValue(NumberText(value)), bit for bit: for a value that is only ever
// read back, as a running total is. A value that is not finite fails as
// NumberText does.
inline double NumberTextValue(float value);
inline double NumberTextValue(double value);

// The value of a text of 1 to `max_digits` (at most 9) decimal digits and
// nothing else; nothing for any other text (a blank, a sign, a point).
std::optional<int> DigitsValue(std::string_view text, std::size_t max_digits);

// The nearest whole number, ties to even (2.5 gives 2, 3.5 gives 4).
float NearestWhole(float value);
double NearestWhole(double value) = delete;  // a double is never rounded here

// ---------------------------------------------------------------------------
// The inline definitions: the straight paths of the reading and the
// read-back, so that the entry loops of an analysis make no call for the
// numbers met most.

namespace numbers_internal {

// 10^0 to 10^22: every one of them is exactly a double.
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// Digits with at most one point among them, as a number's text holds them.
struct Digits {
  const char* end;      // past the last digit or the point
  std::uint64_t value;  // the digits as one whole number, while count <= 19
  long count;           // of digits, leading zeros included
  long fraction;        // of digits after the point
};
inline Digits ReadDigits(const char* p, const char* const end) {
  std::uint64_t value = 0;
  long count = 0;
  const char* point = nullptr;
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit <= 9) {
      value = value * 10 + digit;
      ++count;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  return {p, value, count, point == nullptr ? 0 : p - point - 1};
}

// TextValue of any text: a sign, an exponent, digits or a power of ten that
// are no exact double.
double TextValueInFull(std::string_view text);

// The straight paths of NumberTextValue: the numbers an analysis meets
// most, their results worked out without making or reading a text.

// The power of ten of the first digit of the magnitudes from 2^b up to
// 2^(b+1), for b from kFirstBinade on: `low` below `threshold`, one more
// from it on. The threshold is the smallest double not below that power of
// ten, so that comparing a double with it is comparing with the power of
// ten itself.
struct Binade {
  double threshold;
  int low;
};
inline constexpr int kFirstBinade = -37;  // below 10^-11
inline constexpr int kBinades = 91;       // up to 2^54, above 10^16
inline constexpr std::array<Binade, kBinades> kBinadeTable = [] {
  // Whether 10^x <= 2^b, for |x| up to 19 and |b| up to 53: each side times
  // 10^-x or 2^-b where that exponent is positive, in 64-bit integers.
  const auto at_most = [](int x, int b) {
    if ((x < 0) != (b < 0)) return x < 0;  // one side below 1, the other not
    std::uint64_t ten = 1, two = 1;
    for (int i = 0; i < (x < 0 ? -x : x); ++i) ten *= 10;
    for (int i = 0; i < (b < 0 ? -b : b); ++i) two *= 2;
    return x >= 0 ? ten <= two : two <= ten;
  };
  std::array<Binade, kBinades> table{};
  for (int i = 0; i < kBinades; ++i) {
    const int b = kFirstBinade + i;
    int x = -20;
    while (at_most(x + 1, b)) ++x;
    const int power = x + 1;
    double threshold = 1;
    if (power >= 0) {
      threshold = kExactPowersOfTen[power];
    } else {
      // 1 / 10^-power correctly rounded, then the next double up when that
      // is below 10^power: M x 2^E < 10^power exactly when
      // M x 10^-power < 2^-E, which 128 bits hold.
      threshold = 1 / kExactPowersOfTen[-power];
      const auto bits = std::bit_cast<std::uint64_t>(threshold);
      const int e = static_cast<int>(bits >> 52) - 1075;
      const unsigned __int128 m = (bits & 0xFFFFFFFFFFFFFu) | 0x10000000000000u;
      unsigned __int128 ten = 1;
      for (int k = 0; k < -power; ++k) ten *= 10;
      if (m * ten < static_cast<unsigned __int128>(1) << -e) {
        threshold = std::bit_cast<double>(bits + 1);
      }
    }
    table[static_cast<size_t>(i)] = {threshold, x};
  }
  return table;
}();

// The power of ten of the first digit of a finite magnitude whose binary
// exponent b lies in the table; nothing outside it.
inline std::optional<int> FirstDigitPower(double magnitude, int b) {
  const unsigned i = static_cast<unsigned>(b - kFirstBinade);
  if (i >= static_cast<unsigned>(kBinades)) return std::nullopt;
  const Binade& binade = kBinadeTable[i];
  return binade.low + (magnitude >= binade.threshold ? 1 : 0);
}

// The whole number nearest to a double of magnitude below 2^51, ties to
// even: the sum with 1.5 x 2^52 is rounded to a whole number.
inline double NearestWholeOf(double value) {
  constexpr double kRounder = 0x1.8p52;
  return (value + kRounder) - kRounder;
}

// NumberTextValue of a single from 10^-6 up to 10^7. With k = 6 - the power
// of ten of its first digit (0 to 12), value x 10^k is exact in double (a
// 24-bit significand times 5^k fits in 53 bits), so rounding it to a whole
// number gives the 7 digits D exactly. TextValue rounds correctly, so the
// text reads as the double nearest D x 10^-k, whatever its form: one
// division by the exact 10^k.
inline std::optional<double> SingleTextValue(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  const std::optional<int> x = FirstDigitPower(magnitude, static_cast<int>(bits >> 23 & 0xFF) - 127);
  if (!x) return std::nullopt;
  const int k = 6 - *x;
  if (static_cast<unsigned>(k) > 12) return std::nullopt;
  // The rounding and the division keep the sign.
  const double scaled = static_cast<double>(value) * kExactPowersOfTen[k];
  return NearestWholeOf(scaled) / kExactPowersOfTen[k];
}

// 5^k for k from 0 to 20, in 64-bit integers, and their inverses.
inline constexpr int kDoubleScales = 21;
inline constexpr auto kFives = [] {
  std::array<std::uint64_t, kDoubleScales> fives{};
  std::uint64_t power = 1;
  for (auto& five : fives) {
    five = power;
    power *= 5;
  }
  return fives;
}();
inline constexpr auto kInverseFives = [] {
  std::array<double, kDoubleScales> inverses{};
  for (int k = 0; k < kDoubleScales; ++k) inverses[k] = 1 / static_cast<double>(kFives[k]);
  return inverses;
}();

// For every binade of the table and each power of ten of its first digit
// that gives a k from 0 to 20, the magnitude x 10^k is m x 5^k x 2^t with
// -t at most 63: the bits the rounding to 16 digits cuts off are among the
// low 64 bits of m x 5^k.
inline constexpr bool kShiftsFit = [] {
  for (int i = 0; i < kBinades; ++i) {
    const int b = kFirstBinade + i;
    for (int x = kBinadeTable[i].low; x <= kBinadeTable[i].low + 1; ++x) {
      const int k = 15 - x;
      if (k >= 0 && k < kDoubleScales && -(b - 52 + k) > 63) return false;
    }
  }
  return true;
}();
static_assert(kShiftsFit);

// NumberTextValue of a double from 10^-5 up to 10^16. The value is m x 2^q
// (m from 2^52 to 2^53); with k = 15 - the power of ten of its first digit
// (0 to 20), its 16 digits D are m x 5^k x 2^(q+k) rounded to a whole
// number, and the text reads as the double nearest D x 10^-k. The rounding
// moves m x 5^k by R, so that value is (m + R / 5^k) x 2^q: the double
// (m + i) x 2^q for the whole number i nearest to R / 5^k, while m + i stays
// inside m's binade. What this relies on: R / 5^k is at least 1 / (2 x 5^k)
// (over 5 x 10^-15) away from a half, as 2R - (2i + 1) 5^k is odd, and its
// double estimate is within 1.6 x 10^-15 of it (R / 5^k is below 4.51), so
// the estimate rounds to i as well.
inline std::optional<double> DoubleTextValue(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  const std::optional<int> x = FirstDigitPower(std::fabs(value), field - 1023);
  if (!x) return std::nullopt;
  const int k = 15 - *x;
  if (static_cast<unsigned>(k) >= static_cast<unsigned>(kDoubleScales)) return std::nullopt;
  constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
  const std::uint64_t m = (bits & (kHidden - 1)) | kHidden;
  const int t = field - 1075 + k;  // value x 10^k = m x 5^k x 2^t
  // A whole number of at most 16 digits: the text holds it exactly.
  if (t >= 0) return value;
  const int shift = -t;  // 1 to 63 (kShiftsFit)
  // Of m x 5^k only the bits below `shift` (what the rounding cuts off) and
  // the bit at `shift` (whether D is odd) count.
  const std::uint64_t low = m * kFives[k];
  const std::uint64_t unit = std::uint64_t{1} << shift;
  const std::uint64_t rest = low & (unit - 1);
  // 1 when the rounding goes up: above a half, or a half and D odd.
  const std::uint64_t up = (rest + (unit >> 1) - 1 + (low >> shift & 1)) >> shift;
  const auto moved = static_cast<std::int64_t>((up << shift) - rest);  // R
  const auto i = static_cast<std::int64_t>(
      NearestWholeOf(static_cast<double>(moved) * kInverseFives[k]));
  // m + i, and all between it and m + R / 5^k, within the binade.
  const std::uint64_t sum = m + static_cast<std::uint64_t>(i);
  if (sum - (kHidden + 1) > kHidden - 3) return std::nullopt;
  return std::bit_cast<double>(bits + static_cast<std::uint64_t>(i));
}

// NumberTextValue of any value: its text made and read.
double NumberTextValueInFull(float value);
double NumberTextValueInFull(double value);

}  // namespace numbers_internal

// The texts met most, blanks and digits with at most one point
// (" 49.55", ".0289"), are read in one loop and rounded once when that is
// exact; any other text is read in full out of line.
inline double TextValue(std::string_view text) {
  using namespace numbers_internal;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  const Digits digits = ReadDigits(p, end);
  if (digits.end < end) {
    // A sign before the number, or an exponent letter after its digits.
    const char c = *digits.end;
    const bool sign = digits.end == p && (c == '-' || c == '+');
    const bool letter = digits.count > 0 && (c == 'E' || c == 'e' || c == 'D' || c == 'd');
    if (sign || letter) return TextValueInFull(text);
  }
  // Exact digits and an exact power of ten: one division rounds once.
  if (digits.count > 19 || digits.value > std::uint64_t{1} << 53 || digits.fraction > 22) {
    return TextValueInFull(text);
  }
  return static_cast<double>(digits.value) / kExactPowersOfTen[digits.fraction];
}

inline double NumberTextValue(float value) {
  if (const auto read = numbers_internal::SingleTextValue(value)) return *read;
  return numbers_internal::NumberTextValueInFull(value);
}
inline double NumberTextValue(double value) {
  if (const auto read = numbers_internal::DoubleTextValue(value)) return *read;
  return numbers_internal::NumberTextValueInFull(value);
}

}  // namespace rt
