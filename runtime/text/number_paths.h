#pragma once
// The straight paths of TextValue and NumberTextValue (numbers.h) for the
// numbers met most: short fixed fields, and the texts of singles and
// doubles of common magnitudes. Inline, for a loop that reads a great many
// of them (rt::inlined below); each path gives false where its number is
// not on it, and the functions of numbers.h then take it the long way. The
// results are those of numbers.h, bit for bit: those functions go through
// these paths first.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/text/numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {
namespace number_paths {

// 10^0 to 10^22: every one of them is exactly a double.
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

using Wide = unsigned __int128;

#if defined(__SSE2__)
// The shapes of a field of 4 or 5 bytes, by its size and the place of its
// point (5: none): the weight of each byte's digit, 10 to the number of
// digits after it (0 for the point), and 10 to the number of decimals.
struct ShortShape {
  std::int16_t weight[8];
  double divisor;
};
inline constexpr auto kShortShapes = [] {
  std::array<std::array<ShortShape, 6>, 2> shapes{};
  for (int size = 4; size <= 5; ++size) {
    for (int point = 0; point <= 5; ++point) {
      ShortShape& shape = shapes[size - 4][point];
      const bool has_point = point < size;
      for (int i = 0; i < size; ++i) {
        int after = 0;  // digits after byte i
        for (int j = i + 1; j < size; ++j) after += j == point ? 0 : 1;
        std::int16_t weight = 1;
        for (int k = 0; k < after; ++k) weight = static_cast<std::int16_t>(weight * 10);
        shape.weight[i] = i == point ? 0 : weight;
      }
      shape.divisor = kExactPowersOfTen[has_point ? size - 1 - point : 0];
    }
  }
  return shapes;
}();

#endif

// A text of 4 or 5 bytes that is blanks, then digits with at most one
// point, up to its end: a fixed-width field of a record, as most of the
// suite's numbers are stored. Its bytes are classified all at once (as
// vectors of bytes, masks of one bit a byte) and its digits weighted and
// summed by their shape; at most 5 digits and 4 decimals, which one
// division rounds correctly, as the general reading does. False for any
// other text (a sign, an exponent, a blank after a digit, another size),
// which is left to the general reading.
inline bool ReadShortPlain(std::string_view text, double* out) {
#if defined(__SSE2__)
  const size_t size = text.size();
  if (size - 4 > 1) return false;
  std::uint32_t first = 0, last = 0;
  std::memcpy(&first, text.data(), 4);
  std::memcpy(&last, text.data() + size - 4, 4);
  // Byte i is character i and the bytes past the text 0 (which no class
  // below takes); for 5 bytes the two halves overlap on equal bytes.
  const std::uint64_t word = first | std::uint64_t{last} << (8 * (size - 4));
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(word));
  const int blank = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
  const int point = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  const int digit = _mm_movemask_epi8(is_digit);
  // Every byte a blank, a point or a digit; one point at most; the blanks
  // all at the start.
  const int all = (1 << size) - 1;
  if (((blank | point | digit) ^ all) | (point & (point - 1)) | (blank & (blank + 1))) return false;
  // No digit (blanks, perhaps a point) sums to 0, what such a text reads as.
  const ShortShape& shape = kShortShapes[size - 4][static_cast<size_t>(__builtin_ctz(point | 32))];
  const __m128i digits = _mm_unpacklo_epi8(_mm_and_si128(values, is_digit), _mm_setzero_si128());
  const __m128i sums =
      _mm_madd_epi16(digits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape.weight)));
  const __m128i halves = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0x4E));
  const int whole = _mm_cvtsi128_si32(_mm_add_epi32(halves, _mm_shuffle_epi32(halves, 0xB1)));
  *out = static_cast<double>(whole) / shape.divisor;
  return true;
#else
  (void)text;
  (void)out;
  return false;
#endif
}

// The power of ten of the first digit of the magnitudes from 2^b to
// 2^(b+1), for b from kFirstBinade on: `low` below `threshold`, one more
// from it on. The threshold is the smallest double not below that power of
// ten, so that comparing a magnitude with it is comparing with the power of
// ten itself. Worked out in 128-bit integers.
struct Binade {
  double threshold;
  int low;
};
inline constexpr int kFirstBinade = -37;  // below 10^-11
inline constexpr int kBinades = 91;       // up to 2^54, above 10^16
inline constexpr std::array<Binade, kBinades> kBinadeTable = [] {
  // Whether 10^x <= 2^b.
  const auto at_most = [](int x, int b) {
    Wide ten = 1, two = 1;
    for (int i = 0; i < (x > 0 ? x : -x); ++i) ten *= 10;
    for (int i = 0; i < (b > 0 ? b : -b); ++i) two *= 2;
    // Both sides scaled by 10^|x| and 2^|b| where an exponent is negative.
    if (x >= 0 && b >= 0) return ten <= two;
    if (x < 0 && b < 0) return two <= ten;
    return x < 0;  // 10^x < 1 <= 2^b, or 2^b < 1 <= 10^x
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
      // 10^power rounded, then up to the next double when the rounding went
      // below: M x 2^E < 10^power exactly when M x 10^-power < 2^-E.
      threshold = 1 / kExactPowersOfTen[-power];
      const auto bits = std::bit_cast<std::uint64_t>(threshold);
      const int e = static_cast<int>(bits >> 52) - 1075;
      const Wide m = (bits & 0xFFFFFFFFFFFFFu) | 0x10000000000000u;
      Wide ten = 1;
      for (int k = 0; k < -power; ++k) ten *= 10;
      if (m * ten < Wide{1} << -e) threshold = std::bit_cast<double>(bits + 1);
    }
    table[static_cast<size_t>(i)] = {threshold, x};
  }
  return table;
}();

// The power of ten of the first digit of a finite magnitude whose binary
// exponent b lies in the table; false outside it.
inline bool FirstDigitPower(double magnitude, int b, int* power) {
  const unsigned i = static_cast<unsigned>(b - kFirstBinade);
  if (i >= static_cast<unsigned>(kBinades)) return false;
  const Binade& binade = kBinadeTable[i];
  *power = binade.low + (magnitude >= binade.threshold ? 1 : 0);
  return true;
}

// The whole number nearest to a double of magnitude below 2^51, ties to
// even: adding 1.5 x 2^52 lands where the doubles are the whole numbers.
inline double NearestWholeOf(double value) {
  constexpr double kRounder = 0x1.8p52;
  return (value + kRounder) - kRounder;
}

// NumberTextValue of a single from 10^-6 up to 10^7, in double arithmetic
// that is exact: the magnitude m x 2^q (m below 2^24) times 10^k for k from
// 0 to 12 is m x 5^k (below 2^52) times a power of two, so the product is
// exact and below 10^7; rounding it to a whole number with ties to even
// (by adding and taking away 2^52) gives the 7 digits, and one division by
// the exact 10^k is their text read back, rounded once. False outside
// those magnitudes.
inline bool SingleTextValue(float value, double* out) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int b = static_cast<int>(bits >> 23 & 0xFF) - 127;
  const double magnitude = std::fabs(static_cast<double>(value));
  int x = 0;
  if (!FirstDigitPower(magnitude, b, &x)) return false;
  const int k = 6 - x;
  if (static_cast<unsigned>(k) > 12) return false;
  // Rounding, as the division, keeps the sign.
  const double scaled = static_cast<double>(value) * kExactPowersOfTen[k];
  *out = NearestWholeOf(scaled) / kExactPowersOfTen[k];
  return true;
}

// 5^k as 64-bit integers and their inverses, for k from 0 to 20 (each 5^k
// an exact double).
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
// -t (the bits the rounding cuts off) at most 63.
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

// NumberTextValue of a double from 10^-5 up to 10^16. The magnitude is
// m x 2^q with m from 2^52 to 2^53; its 16 digits D are m x 5^k x 2^(q+k)
// (k = 15 - the power of ten of the first digit, 0 to 20) rounded to a
// whole number, ties to even. Only the low 64 bits of m x 5^k are needed:
// those the rounding cuts off and the last bit of D. What the rounding
// moved, R = D x 2^-(q+k) - m x 5^k, is exact and below 2^63, and the
// text's value D x 10^-k is (m + R / 5^k) x 2^q: read back, it is the
// double m + i (same q) for the whole number i nearest to R / 5^k. That
// quotient is at least 1 / (2 x 5^k) from a half (2R - (2i + 1) 5^k is odd),
// which for k up to 20 is more than 5 x 10^-15: farther than a double
// estimate of it can miss (see below), so the estimate's nearest whole
// number is i. False where m + i leaving m's binade could make the answer
// differ.
inline bool DoubleTextValue(double value, double* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  const double magnitude = std::fabs(value);
  int x = 0;
  if (!FirstDigitPower(magnitude, field - 1023, &x)) return false;
  const int k = 15 - x;
  if (static_cast<unsigned>(k) >= static_cast<unsigned>(kDoubleScales)) return false;
  constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
  const std::uint64_t m = (bits & (kHidden - 1)) | kHidden;
  const int t = field - 1075 + k;  // value x 10^k = m x 5^k x 2^t
  if (t >= 0) {
    // A whole number of at most 16 digits: the text holds it exactly.
    *out = value;
    return true;
  }
  const int shift = -t;  // 1 to 63 (kShiftsFit)
  // Only the low bits of m x 5^k count: those below bit `shift` (what the
  // rounding cuts off) and bit `shift` itself (whether D is odd).
  const std::uint64_t low = m * kFives[k];
  const std::uint64_t unit = std::uint64_t{1} << shift;
  const std::uint64_t rest = low & (unit - 1);
  // 1 when the cut rounds D up: above a half, or a half and D odd.
  const std::uint64_t up = (rest + (unit >> 1) - 1 + (low >> shift & 1)) >> shift;
  const auto moved = static_cast<std::int64_t>((up << shift) - rest);
  // R / 5^k is below 4.51: (R / 5^k) x 2^q, the text's value less the
  // double, is at most half a unit of the 16th digit, 10^-k / 2, and 2^q is
  // more than 10^-k / 9.01. Three roundings of 2^-53 each keep the estimate
  // within 1.6 x 10^-15 of it.
  const double quotient = static_cast<double>(moved) * kInverseFives[k];
  const auto i = static_cast<std::int64_t>(NearestWholeOf(quotient));
  // m + i and all of m + R / 5^k at whole spacing: away from the binade's ends.
  const std::uint64_t sum = m + static_cast<std::uint64_t>(i);
  if (sum - (kHidden + 1) > kHidden - 3) return false;
  *out = std::bit_cast<double>(bits + static_cast<std::uint64_t>(i));
  return true;
}

// NumberText of a single that is a whole number from 1 to 99 (a counter,
// a day): a blank and its one or two digits, which read back as the number
// itself. False for any other value.
inline bool SmallWholeText(float value, NumberTextBuffer& buffer, std::string_view* text) {
  if (!(value >= 1 && value < 100)) return false;
  const int whole = static_cast<int>(value);
  if (static_cast<float>(whole) != value) return false;
  char* const out = buffer.bytes;
  buffer.value = whole;
  out[0] = ' ';
  if (whole < 10) {
    out[1] = static_cast<char>('0' + whole);
    *text = std::string_view(out, 2);
  } else {
    out[1] = static_cast<char>('0' + whole / 10);
    out[2] = static_cast<char>('0' + whole % 10);
    *text = std::string_view(out, 3);
  }
  return true;
}

// The long ways (numbers.cpp), for what the straight paths do not take.
std::string_view NumberTextLongWay(float value, NumberTextBuffer& buffer);
double TextValueLongWay(std::string_view text);
double SingleTextValueLongWay(float value);
double DoubleTextValueLongWay(double value);

}  // namespace number_paths

// NumberText (of a single, into a buffer), TextValue and NumberTextValue
// with their straight paths inlined into the caller; the functions of
// numbers.h are these, out of line.
namespace inlined {

inline std::string_view NumberText(float value, NumberTextBuffer& buffer) {
  std::string_view text;
  return number_paths::SmallWholeText(value, buffer, &text)
             ? text
             : number_paths::NumberTextLongWay(value, buffer);
}
inline double TextValue(std::string_view text) {
  double value = 0;
  return number_paths::ReadShortPlain(text, &value) ? value
                                                    : number_paths::TextValueLongWay(text);
}
inline double NumberTextValue(float value) {
  double read = 0;
  return number_paths::SingleTextValue(value, &read) ? read
                                                     : number_paths::SingleTextValueLongWay(value);
}
inline double NumberTextValue(double value) {
  double read = 0;
  return number_paths::DoubleTextValue(value, &read) ? read
                                                     : number_paths::DoubleTextValueLongWay(value);
}

}  // namespace inlined
}  // namespace rt
