#include "runtime/text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/base/failure.h"

namespace rt {

namespace {

// 10^0 to 10^22: every one of them is exactly a double.
constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// ---------------------------------------------------------------------------
// Reading: the grammar of TextValue.

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// A number's text as the grammar finds it.
struct NumberParts {
  bool negative = false;
  const char* start = nullptr;   // the first digit or point, past the blanks and the sign
  const char* end = nullptr;     // past the number's last character
  const char* letter = nullptr;  // the exponent letter, or null without an exponent
  long count = 0;                // of digits, leading zeros included
  // The value is digits x 10^exponent while count is at most 19 (so that
  // the digits fit in 64 bits).
  std::uint64_t digits = 0;
  long exponent = 0;
};

// Past the digits from `p` on, each added to `digits`.
const char* ReadDigits(const char* p, const char* end, std::uint64_t& digits) {
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    digits = digits * 10 + digit;
  }
  return p;
}

// Past the exponent at `p` (a letter, an optional sign, at least one
// digit), its value added to `exponent`; `p` itself when there is no
// exponent there.
const char* ReadExponent(const char* p, const char* end, long& exponent) {
  if (p == end || !IsExponentLetter(*p)) return p;
  const char* q = p + 1;
  const bool negative = q < end && *q == '-';
  if (q < end && (*q == '+' || *q == '-')) ++q;
  if (q == end || !IsDigit(*q)) return p;
  // Held short of overflow: a number with an exponent this large is read
  // from its text anyway.
  long written = 0;
  for (; q < end && IsDigit(*q); ++q) {
    if (written < 100000) written = written * 10 + (*q - '0');
  }
  exponent += negative ? -written : written;
  return q;
}

NumberParts ReadParts(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* const start = p;
  std::uint64_t digits = 0;
  long exponent = 0;
  p = ReadDigits(p, end, digits);
  long count = p - start;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    p = ReadDigits(p, end, digits);
    exponent = -(p - fraction);
    count += p - fraction;
  }
  const char* letter = nullptr;
  if (count > 0) {
    const char* const after = ReadExponent(p, end, exponent);
    if (after != p) letter = p;
    p = after;
  }
  return {negative, start, p, letter, count, digits, exponent};
}

// The magnitude of a number from its digits, when that is exact: the
// digits at most 2^53 and the exponent within 22 either way are both exact
// doubles, and one multiplication or division rounds once.
std::optional<double> ExactMagnitude(const NumberParts& number) {
  if (number.count > 19 || number.digits > std::uint64_t{1} << 53 || number.exponent < -22 ||
      number.exponent > 22) {
    return std::nullopt;
  }
  const double whole = static_cast<double>(number.digits);
  return number.exponent >= 0 ? whole * kExactPowersOfTen[number.exponent]
                              : whole / kExactPowersOfTen[-number.exponent];
}

// The magnitude of any other number: its own text, with "e" for its
// exponent letter, read by std::from_chars. Kept out of line, so that the
// exact case needs no room for the copy.
[[gnu::noinline]] double MagnitudeFromText(const char* start, const char* end, const char* letter) {
  std::string text(start, end);
  if (letter != nullptr) text[static_cast<size_t>(letter - start)] = 'e';
  const char* const last = text.data() + text.size();
  double value = 0;
  const auto [parsed_end, error] = std::from_chars(text.data(), last, value);
  if (error == std::errc::result_out_of_range || parsed_end != last) {
    // strtod gives an infinity on overflow and the nearest double on
    // underflow. The programs never leave the C locale, where "." is the
    // decimal point.
    value = std::strtod(text.c_str(), nullptr);
  }
  return value;
}

// ---------------------------------------------------------------------------
// Writing: the texts of NumberText.

// A finite, non-zero magnitude's significant digits rounded to `precision`
// as std::to_chars rounds them (exactly, ties to even), trailing zeros
// dropped, and the power of ten of the first digit.
struct RoundedDigits {
  char digit[16];
  int count = 0;
  int power = 0;
};
template <typename T>
RoundedDigits Round(T magnitude, int precision) {
  // The scientific form "1.234568e+07": a digit, a point, precision - 1
  // digits, "e", the exponent's sign and two or three digits.
  char scientific[32];
  char* const end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                  std::chars_format::scientific, precision - 1)
                        .ptr;
  char* const e_at = std::find(scientific, end, 'e');
  RoundedDigits rounded;
  for (const char* p = scientific; p < e_at; ++p) {
    if (*p != '.') rounded.digit[rounded.count++] = *p;
  }
  while (rounded.count > 1 && rounded.digit[rounded.count - 1] == '0') --rounded.count;
  std::from_chars(e_at + (e_at[1] == '+' ? 2 : 1), end, rounded.power);
  return rounded;
}

// `value`'s text to kPrecision significant digits, in the buffer.
template <int kPrecision, typename T>
std::string_view Format(T value, char exponent_letter, NumberTextBuffer& buffer) {
  if (!std::isfinite(value)) Fail("Overflow in NumberText", "", "the value is not finite");
  char* const out = buffer.bytes;
  if (value == 0) {
    std::memcpy(out, " 0", 2);
    return {out, 2};
  }
  const RoundedDigits rounded = Round(std::fabs(value), kPrecision);
  const char* const digits = rounded.digit;
  const int len = rounded.count;
  size_t n = 0;
  const auto put = [out, &n](const char* from, int count) {
    std::memcpy(out + n, from, static_cast<size_t>(count));
    n += static_cast<size_t>(count);
  };
  const auto zeros = [out, &n](int count) {
    std::memset(out + n, '0', static_cast<size_t>(count));
    n += static_cast<size_t>(count);
  };
  out[n++] = std::signbit(value) ? '-' : ' ';
  const int e = rounded.power + 1;  // the value is 0.digits x 10^e
  if (e > 0 && std::max(len, e) <= kPrecision) {
    // " 123", " 1200", " 1.25"
    put(digits, std::min(len, e));
    if (len <= e) {
      zeros(e - len);
    } else {
      out[n++] = '.';
      put(digits + e, len - e);
    }
  } else if (e <= 0 && len - e <= kPrecision) {
    // " .001", " .0000001": the zeros and the digits within the precision.
    out[n++] = '.';
    zeros(-e);
    put(digits, len);
  } else {
    // " 1.1E-07", " 1D+16", " 1D-300"
    out[n++] = digits[0];
    if (len > 1) {
      out[n++] = '.';
      put(digits + 1, len - 1);
    }
    out[n++] = exponent_letter;
    out[n++] = rounded.power < 0 ? '-' : '+';
    const int power = rounded.power < 0 ? -rounded.power : rounded.power;
    if (power >= 100) out[n++] = static_cast<char>('0' + power / 100);
    out[n++] = static_cast<char>('0' + power / 10 % 10);
    out[n++] = static_cast<char>('0' + power % 10);
  }
  return {out, n};
}

// ---------------------------------------------------------------------------
// The straight paths: the numbers an analysis meets most, their results
// worked out without making or reading a text.

// The power of ten of the first digit of the magnitudes from 2^b up to
// 2^(b+1), for b from kFirstBinade on: `low` below `threshold`, one more
// from it on. The threshold is the smallest double not below that power of
// ten, so that comparing a double with it is comparing with the power of
// ten itself.
struct Binade {
  double threshold;
  int low;
};
constexpr int kFirstBinade = -37;  // below 10^-11
constexpr int kBinades = 91;       // up to 2^54, above 10^16
constexpr std::array<Binade, kBinades> kBinadeTable = [] {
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
std::optional<int> FirstDigitPower(double magnitude, int b) {
  const unsigned i = static_cast<unsigned>(b - kFirstBinade);
  if (i >= static_cast<unsigned>(kBinades)) return std::nullopt;
  const Binade& binade = kBinadeTable[i];
  return binade.low + (magnitude >= binade.threshold ? 1 : 0);
}

// The whole number nearest to a double of magnitude below 2^51, ties to
// even: the sum with 1.5 x 2^52 is rounded to a whole number.
double NearestWholeOf(double value) {
  constexpr double kRounder = 0x1.8p52;
  return (value + kRounder) - kRounder;
}

// NumberTextValue of a single from 10^-6 up to 10^7. With k = 6 - the power
// of ten of its first digit (0 to 12), value x 10^k is exact in double (a
// 24-bit significand times 5^k fits in 53 bits), so rounding it to a whole
// number gives the 7 digits D exactly. TextValue rounds correctly, so the
// text reads as the double nearest D x 10^-k, whatever its form: one
// division by the exact 10^k.
std::optional<double> SingleTextValue(float value) {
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
constexpr int kDoubleScales = 21;
constexpr auto kFives = [] {
  std::array<std::uint64_t, kDoubleScales> fives{};
  std::uint64_t power = 1;
  for (auto& five : fives) {
    five = power;
    power *= 5;
  }
  return fives;
}();
constexpr auto kInverseFives = [] {
  std::array<double, kDoubleScales> inverses{};
  for (int k = 0; k < kDoubleScales; ++k) inverses[k] = 1 / static_cast<double>(kFives[k]);
  return inverses;
}();

// For every binade of the table and each power of ten of its first digit
// that gives a k from 0 to 20, the magnitude x 10^k is m x 5^k x 2^t with
// -t at most 63: the bits the rounding to 16 digits cuts off are among the
// low 64 bits of m x 5^k.
constexpr bool kShiftsFit = [] {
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
std::optional<double> DoubleTextValue(double value) {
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

// NumberText of a single that is a whole number from 1 to 99 (a counter, a
// day): a blank and its one or two digits.
std::optional<std::string_view> SmallWholeText(float value, NumberTextBuffer& buffer) {
  if (!(value >= 1 && value < 100)) return std::nullopt;
  const int whole = static_cast<int>(value);
  if (static_cast<float>(whole) != value) return std::nullopt;
  char* const out = buffer.bytes;
  out[0] = ' ';
  if (whole < 10) {
    out[1] = static_cast<char>('0' + whole);
    return std::string_view(out, 2);
  }
  out[1] = static_cast<char>('0' + whole / 10);
  out[2] = static_cast<char>('0' + whole % 10);
  return std::string_view(out, 3);
}

// TextValue(NumberText(value)), the text made and read. Kept out of line,
// so that the straight paths need no room for the text.
template <typename T>
[[gnu::noinline]] double ReadBack(T value) {
  if (value == 0) return 0;  // " 0", of either sign
  NumberTextBuffer buffer;
  return TextValue(NumberText(value, buffer));
}

}  // namespace

// ---------------------------------------------------------------------------

double TextValue(std::string_view text) {
  const NumberParts number = ReadParts(text);
  if (number.count == 0) return 0;
  const std::optional<double> exact = ExactMagnitude(number);
  const double magnitude =
      exact ? *exact : MagnitudeFromText(number.start, number.end, number.letter);
  return number.negative ? -magnitude : magnitude;
}

std::string_view NumberText(float value, NumberTextBuffer& buffer) {
  if (const auto text = SmallWholeText(value, buffer)) return *text;
  return Format<7>(value, 'E', buffer);
}
std::string_view NumberText(double value, NumberTextBuffer& buffer) {
  return Format<16>(value, 'D', buffer);
}
std::string NumberText(float value) {
  NumberTextBuffer buffer;
  return std::string(NumberText(value, buffer));
}

double NumberTextValue(float value) {
  if (const auto read = SingleTextValue(value)) return *read;
  return ReadBack(value);
}
double NumberTextValue(double value) {
  if (const auto read = DoubleTextValue(value)) return *read;
  return ReadBack(value);
}

std::string BareNumberText(float value) {
  NumberTextBuffer buffer;
  std::string_view text = NumberText(value, buffer);
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

std::optional<int> DigitsValue(std::string_view text, std::size_t max_digits) {
  if (text.empty() || text.size() > max_digits || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

float NearestWhole(float value) { return std::nearbyint(value); }

}  // namespace rt
