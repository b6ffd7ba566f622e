#include "runtime/text/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/program/failure.h"
#include "runtime/text/number_paths.h"

namespace rt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

using number_paths::kExactPowersOfTen;
using number_paths::Wide;

// 5^0 to 5^55 (the largest power of 5 below 2^128) and their bit widths.
struct PowersOfFive {
  Wide value[56];
  int bits[56];
};
constexpr PowersOfFive kPowersOfFive = [] {
  PowersOfFive table{};
  Wide power = 1;
  for (int k = 0; k < 56; ++k) {
    table.value[k] = power;
    int bits = 0;
    for (Wide rest = power; rest != 0; rest >>= 1) ++bits;
    table.bits[k] = bits;
    power *= 5;
  }
  return table;
}();

constexpr std::uint64_t kPowersOfTen[] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};

int BitWidth(std::uint64_t x) { return 64 - __builtin_clzll(x); }

// s x 10^e, correctly rounded, for a significand below 2^64 and -21 <= e
// <= 19, in 128-bit integer arithmetic: false outside that range. A
// multiplication is exact and rounded once by the conversion to double. A
// division is made on s shifted up to 127 bits, so that its quotient has at
// least 56 bits: a remainder is then kept as a sticky lowest bit, below the
// bits that decide the rounding, and the conversion rounds as the exact
// quotient would. Scaling back by a power of two is exact (the value is far
// from the subnormal range).
bool ExactValue(std::uint64_t s, int e, double* out) {
  if (e >= 0) {
    if (e > 19) return false;
    *out = static_cast<double>(static_cast<Wide>(s) * kPowersOfTen[e]);
    return true;
  }
  if (e < -21) return false;
  const Wide power = e >= -19 ? Wide{kPowersOfTen[-e]} : Wide{kPowersOfTen[19]} * kPowersOfTen[-e - 19];
  const int shift = 127 - BitWidth(s);
  const Wide n = static_cast<Wide>(s) << shift;
  const Wide quotient = n / power;
  const Wide sticky = n % power != 0 ? 1 : 0;
  *out = std::ldexp(static_cast<double>(quotient | sticky), -shift);
  return true;
}

// The exact binary value of a finite, non-zero magnitude: significand x 2^exponent.
void Decompose(float magnitude, std::uint64_t* significand, int* exponent) {
  std::uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int field = static_cast<int>(bits >> 23 & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  *significand = field == 0 ? fraction : fraction | 0x800000;
  *exponent = (field == 0 ? 1 : field) - 150;
}
void Decompose(double magnitude, std::uint64_t* significand, int* exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
  *significand = field == 0 ? fraction : fraction | 0x10000000000000u;
  *exponent = (field == 0 ? 1 : field) - 1075;
}

// 5^0 to 5^27: each below 2^64, so that a significand of up to 64 bits
// times one of them is a single 64 x 64 -> 128-bit multiplication.
constexpr int kSmallPowersOfFive = 28;

// What a whole number cut from an exact value left off: nothing, less than
// one half, exactly one half, or more.
enum class Cut { kExact, kBelowHalf, kHalf, kAboveHalf };

template <typename U>
Cut CutOf(U rest, U half) {
  if (rest == 0) return Cut::kExact;
  return rest < half ? Cut::kBelowHalf : rest == half ? Cut::kHalf : Cut::kAboveHalf;
}

// m x 2^q x 10^k, for k >= 0, cut to a whole number: *whole and what was
// cut off. False where the whole number does not fit in 64 bits or the
// product passes 128 bits.
bool ScaledUp(std::uint64_t m, int m_bits, int q, int k, std::uint64_t* whole, Cut* cut) {
  if (k > 55 || m_bits + kPowersOfFive.bits[k] > 128) return false;
  const int shift = q + k;  // value x 10^k = m x 5^k x 2^shift
  if (m_bits + kPowersOfFive.bits[k] <= 64) {
    // The common case of a single: the product in 64 bits.
    const std::uint64_t n = m * static_cast<std::uint64_t>(kPowersOfFive.value[k]);
    if (shift >= 0) {
      if (shift > 63 || BitWidth(n) + shift > 64) return false;
      *whole = n << shift;
      *cut = Cut::kExact;
      return true;
    }
    if (-shift > 63) {
      // Below one: the whole is 0, which no caller takes.
      *whole = 0;
      *cut = Cut::kBelowHalf;
      return true;
    }
    *whole = n >> -shift;
    const std::uint64_t half = std::uint64_t{1} << (-shift - 1);
    *cut = CutOf(n & ((half << 1) - 1), half);
    return true;
  }
  const Wide power = kPowersOfFive.value[k];
  const Wide n = k < kSmallPowersOfFive
                     ? static_cast<Wide>(m) * static_cast<std::uint64_t>(power)
                     : static_cast<Wide>(static_cast<std::uint64_t>(power)) * m +
                           (static_cast<Wide>(static_cast<std::uint64_t>(power >> 64)) * m << 64);
  if (shift >= 0) {
    // A whole number: taken when it fits in 64 bits.
    if (n >> 64 != 0 || shift > 63 || BitWidth(static_cast<std::uint64_t>(n)) + shift > 64) {
      return false;
    }
    *whole = static_cast<std::uint64_t>(n) << shift;
    *cut = Cut::kExact;
    return true;
  }
  if (-shift > 127) return false;
  const Wide quotient = n >> -shift;
  if (quotient >> 64 != 0) return false;
  *whole = static_cast<std::uint64_t>(quotient);
  const Wide half = static_cast<Wide>(1) << (-shift - 1);
  *cut = CutOf(n & ((half << 1) - 1), half);
  return true;
}

// m x 2^q rounded to kPrecision significant digits, ties to even on the
// exact value, in integer arithmetic that holds every bit: *digits in
// [10^(kPrecision-1), 10^kPrecision) and *scientific the power of ten of
// the first digit. False for the magnitudes this does not reach (below
// about 10^-17 for a double, 10^-38 for a single, or from 2^64 on): there
// std::to_chars does the same rounding.
template <int kPrecision>
bool RoundExactly(std::uint64_t m, int q, std::uint64_t* digits, int* scientific) {
  constexpr std::uint64_t kLow = kPowersOfTen[kPrecision - 1];
  constexpr std::uint64_t kHigh = kPowersOfTen[kPrecision];
  const int m_bits = BitWidth(m);
  // floor(log10 2^b) for the magnitude's binary exponent b: the true power
  // of ten of the first digit is this or one more (2^b <= value < 2^(b+1)).
  const int b = q + m_bits - 1;
  int x = (b * 78913) >> 18;
  // value x 10^k, which lies in [kLow, kHigh) when x is right, or in
  // [kHigh, 10 kHigh) when it is one more.
  const int k = kPrecision - 1 - x;
  std::uint64_t whole = 0;
  bool up = false;
  Cut cut = Cut::kExact;
  if (k >= 0) {
    if (!ScaledUp(m, m_bits, q, k, &whole, &cut)) return false;
  } else {
    if (-k > 19 || q < 0 || m_bits + q > 64) return false;
    const std::uint64_t value = m << q;
    const std::uint64_t power = kPowersOfTen[-k];
    whole = value / power;
    cut = CutOf(value % power, power / 2);
  }
  if (whole < kLow) return false;  // never: the estimate is not above the power
  if (whole < kHigh) {
    up = cut == Cut::kAboveHalf || (cut == Cut::kHalf && (whole & 1) != 0);
  } else {
    // One digit too many: the last one and what was cut below it decide.
    ++x;
    const std::uint64_t last = whole % 10;
    whole /= 10;
    up = last > 5 || (last == 5 && (cut != Cut::kExact || (whole & 1) != 0));
    if (whole >= kHigh) return false;  // never: the power is at most one more
  }
  whole += up ? 1 : 0;
  if (whole == kHigh) {
    whole = kLow;
    ++x;
  }
  *digits = whole;
  *scientific = x;
  return true;
}

// "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The `count` decimal digits of `value` (below 10^count, count at most 9),
// leading zeros included, two at a time in 32-bit arithmetic.
void WriteDigits32(std::uint32_t value, int count, char* out) {
  while (count >= 2) {
    const std::uint32_t pair = value % 100;
    value /= 100;
    count -= 2;
    std::memcpy(out + count, &kDigitPairs[2 * pair], 2);
  }
  if (count == 1) out[0] = static_cast<char>('0' + value);
}

// The same for up to 17 digits: the last eight split off first.
void WriteDigits(std::uint64_t value, int count, char* out) {
  if (count <= 9) {
    WriteDigits32(static_cast<std::uint32_t>(value), count, out);
    return;
  }
  WriteDigits32(static_cast<std::uint32_t>(value % 100000000), 8, out + count - 8);
  WriteDigits32(static_cast<std::uint32_t>(value / 100000000), count - 8, out);
}

// What a text holds as a number, as Format found it: the magnitude
// `digits` x 10^`exponent` with its sign; digits 0 when not known (then the
// text must be read).
struct TextDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
  bool negative = false;
};

// A magnitude's text to `kPrecision` significant digits, built in place:
// the digits rounded exactly (RoundExactly, else std::to_chars, which is
// exact too), trailing zeros dropped; then the fixed or the exponent form.
// Gives the text's length; `shown` gets the number the text holds.
template <int kPrecision, typename T>
int Format(T value, char exponent_letter, char* out, TextDigits* shown) {
  if (!std::isfinite(value)) Fail("Overflow in NumberText", "", "the value is not finite");
  if (value == 0) {
    out[0] = ' ';
    out[1] = '0';
    return 2;  // digits 0: read " 0"
  }
  const T magnitude = std::fabs(value);
  // A whole number of at most kPrecision digits (a counter, a day, an
  // entry number) is its digits in fixed form, and holds itself.
  if (magnitude < static_cast<T>(kPowersOfTen[kPrecision])) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<T>(whole) == magnitude && whole != 0) {
      int count = 1;
      while (count < kPrecision && whole >= kPowersOfTen[count]) ++count;
      out[0] = std::signbit(value) ? '-' : ' ';
      WriteDigits(whole, count, out + 1);
      shown->digits = whole;
      shown->exponent = 0;
      shown->negative = std::signbit(value);
      return count + 1;
    }
  }
  char digits[2 * kPrecision];  // the second half: room for put_digits
  int len = 0;
  int exponent_value = 0;
  std::uint64_t m = 0, rounded = 0;
  int q = 0;
  Decompose(magnitude, &m, &q);
  const bool exact = RoundExactly<kPrecision>(m, q, &rounded, &exponent_value);
  const std::uint64_t all_digits = rounded;
  if (exact) {
    WriteDigits(rounded, kPrecision, digits);
    len = kPrecision;
  } else {
    // "d.ddddde+XX" (or "de+XX"): at most 17 digits, a point and "e-324".
    char scientific[32];
    const auto converted = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                         std::chars_format::scientific, kPrecision - 1);
    const char* p = scientific;
    for (; *p != 'e'; ++p) {
      if (*p != '.') digits[len++] = *p;
    }
    ++p;  // the exponent's sign, then its digits
    const bool exponent_negative = *p == '-';
    int exponent_digits = 0;
    for (++p; p < converted.ptr; ++p) exponent_digits = exponent_digits * 10 + (*p - '0');
    exponent_value = exponent_negative ? -exponent_digits : exponent_digits;
  }
  while (len > 1 && digits[len - 1] == '0') --len;
  const int e = exponent_value + 1;  // value = 0.digits x 10^e
  if (exact) {
    shown->digits = all_digits / kPowersOfTen[kPrecision - len];
    shown->exponent = e - len;
    shown->negative = std::signbit(value);
  }

  // Sign, up to kPrecision digits and zeros, a point: or the exponent form
  // with its letter, sign and up to three exponent digits; at most 23 bytes,
  // and kNumberTextMax with the room put_digits writes past them.
  int n = 0;
  out[n++] = std::signbit(value) ? '-' : ' ';
  // Copies a whole kPrecision bytes (a fixed size, so no call), of which
  // only to - from count: digits and out have room for the rest.
  const auto put_digits = [&](int from, int to) {
    std::memcpy(out + n, digits + from, kPrecision);
    n += to - from;
  };
  if (e > 0) {
    if ((len > e ? len : e) <= kPrecision) {
      if (len <= e) {
        put_digits(0, len);
        for (int i = len; i < e; ++i) out[n++] = '0';
      } else {
        put_digits(0, e);
        out[n++] = '.';
        put_digits(e, len);
      }
      return n;
    }
  } else if (-e + len <= kPrecision) {
    // A magnitude below 1 is written as "." and its leading zeros when the
    // zeros and the digits together fit in the precision: " .001",
    // " .0000001", but " 1.1E-07" (eight digits for a single).
    out[n++] = '.';
    for (int i = 0; i < -e; ++i) out[n++] = '0';
    put_digits(0, len);
    return n;
  }
  out[n++] = digits[0];
  if (len > 1) {
    out[n++] = '.';
    put_digits(1, len);
  }
  out[n++] = exponent_letter;
  out[n++] = exponent_value < 0 ? '-' : '+';
  const int power = exponent_value < 0 ? -exponent_value : exponent_value;
  if (power >= 100) out[n++] = static_cast<char>('0' + power / 100);
  out[n++] = static_cast<char>('0' + power / 10 % 10);
  out[n++] = static_cast<char>('0' + power % 10);
  return n;
}

// Past the leading blanks and the sign of a number's text; *negative for "-".
const char* SignedStart(const char* p, const char* end, bool* negative) {
  while (p < end && *p == ' ') ++p;
  *negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    *negative = *p == '-';
    ++p;
  }
  return p;
}

// Read without copying: the digits gather into a 64-bit significand and a
// decimal exponent. When the significand is at most 2^53 and the exponent
// within 22 either way, both are exact doubles and one multiplication or
// division rounds correctly; up to 19 digits and exponents from -21 to 19
// are rounded exactly in 128-bit integers (ExactValue). Any other number
// (more than 19 significant digits, a larger exponent) is handed whole to
// std::from_chars, which rounds correctly too.
// A value beyond the range of a double reads as HUGE_VAL with its sign (so
// that a later NumberText of it fails with "Overflow"); one too small for a
// double reads as the nearest double, 0 or a subnormal.
// Kept out of line: the common number in TextValue then needs no frame.
[[gnu::noinline]] double ReadNumber(std::string_view text) {
  const char* const end = text.data() + text.size();
  bool negative = false;
  const char* p = SignedStart(text.data(), end, &negative);
  const char* const start = p;
  std::uint64_t significand = 0;
  bool too_long = false;  // more digits than a 64-bit significand holds
  int exponent = 0;       // of the significand's last digit
  // Below 10^18 another digit still fits in 64 bits; leading zeros keep the
  // significand at 0 and so never count.
  constexpr std::uint64_t kRoomForADigit = 1000000000000000000u;
  for (; p < end && IsDigit(*p); ++p) {
    if (significand < kRoomForADigit) {
      significand = significand * 10 + static_cast<unsigned>(*p - '0');
    } else {
      too_long = true;
    }
  }
  bool any_digit = p != start;
  if (p < end && *p == '.') {
    const char* fraction_start = ++p;
    for (; p < end && IsDigit(*p); ++p) {
      if (significand < kRoomForADigit) {
        significand = significand * 10 + static_cast<unsigned>(*p - '0');
      } else {
        too_long = true;
      }
    }
    exponent = -static_cast<int>(p - fraction_start);
    any_digit = any_digit || p != fraction_start;
  }
  if (!any_digit) return 0;
  const char* number_end = p;
  const char* letter = nullptr;
  if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    if (q < end && IsDigit(*q)) {
      // Held short of overflow: any exponent this large leaves the fast path.
      int written = 0;
      for (; q < end && IsDigit(*q); ++q) {
        if (written < 100000) written = written * 10 + (*q - '0');
      }
      exponent += exponent_negative ? -written : written;
      letter = p;
      number_end = q;
    }
  }

  double value = 0;
  if (significand == 0) {
    value = 0;
  } else if (!too_long && significand <= (std::uint64_t{1} << 53) && exponent >= -22 &&
             exponent <= 22) {
    value = static_cast<double>(significand);
    value = exponent >= 0 ? value * kExactPowersOfTen[exponent]
                          : value / kExactPowersOfTen[-exponent];
  } else if (!too_long && ExactValue(significand, exponent, &value)) {
    // Up to 19 digits, such as a double's 16-digit text.
  } else {
    // The number's own text with "e" for its exponent letter, as
    // std::from_chars reads it.
    std::string number(start, number_end);
    if (letter != nullptr) number[static_cast<size_t>(letter - start)] = 'e';
    const char* first = number.data();
    const char* last = first + number.size();
    auto [parsed_end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range || parsed_end != last) {
      // strtod gives HUGE_VAL on overflow and the nearest value on underflow.
      // The programs never leave the C locale, so "." is its decimal point.
      value = std::strtod(number.c_str(), nullptr);
    }
  }
  return negative ? -value : value;
}

// The common number, in one pass without the checks of the general
// reading: at most 19 digits (so no 64-bit overflow) and no exponent, its
// digits at most 2^53 and at most 22 decimals, which one division rounds
// correctly. Anything else is read again by ReadNumber. Kept out of line:
// a short field then needs no frame.
[[gnu::noinline]] double ReadPlainNumber(std::string_view text) {
  const char* const end = text.data() + text.size();
  bool negative = false;
  const char* p = SignedStart(text.data(), end, &negative);
  std::uint64_t significand = 0;
  const char* const start = p;
  for (; p < end && IsDigit(*p); ++p) significand = significand * 10 + static_cast<unsigned>(*p - '0');
  long digits = p - start;
  long decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction_start = ++p;
    for (; p < end && IsDigit(*p); ++p) {
      significand = significand * 10 + static_cast<unsigned>(*p - '0');
    }
    decimals = p - fraction_start;
    digits += decimals;
  }
  if (digits == 0) return 0;
  const bool letter = p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd');
  if (digits > 19 || letter || significand > (std::uint64_t{1} << 53) || decimals > 22) {
    return ReadNumber(text);
  }
  double value = static_cast<double>(significand);
  if (decimals > 0) value /= kExactPowersOfTen[decimals];
  return negative ? -value : value;
}

}  // namespace

double number_paths::TextValueLongWay(std::string_view text) { return ReadPlainNumber(text); }
double TextValue(std::string_view text) { return inlined::TextValue(text); }

std::string NumberText(float value) {
  char out[kNumberTextMax];
  TextDigits shown;
  return std::string(out, static_cast<size_t>(Format<7>(value, 'E', out, &shown)));
}
std::string NumberText(double value) {
  char out[kNumberTextMax];
  TextDigits shown;
  return std::string(out, static_cast<size_t>(Format<16>(value, 'D', out, &shown)));
}

namespace {

// The value TextValue reads from a text whose number Format gave as
// `shown`: worked out from the digits where that rounds exactly (as TextValue
// itself does), else read.
double ValueOfText(const TextDigits& shown, std::string_view text) {
  double value = 0;
  if (shown.digits == 0) return TextValue(text);
  if (shown.digits <= (std::uint64_t{1} << 53) && shown.exponent >= -22 && shown.exponent <= 22) {
    value = static_cast<double>(shown.digits);
    value = shown.exponent >= 0 ? value * kExactPowersOfTen[shown.exponent]
                                : value / kExactPowersOfTen[-shown.exponent];
  } else if (!ExactValue(shown.digits, shown.exponent, &value)) {
    return TextValue(text);
  }
  return shown.negative ? -value : value;
}

}  // namespace

std::string_view number_paths::NumberTextLongWay(float value, NumberTextBuffer& buffer) {
  TextDigits shown;
  const std::string_view text(buffer.bytes,
                              static_cast<size_t>(Format<7>(value, 'E', buffer.bytes, &shown)));
  buffer.value = ValueOfText(shown, text);
  return text;
}
std::string_view NumberText(float value, NumberTextBuffer& buffer) {
  return inlined::NumberText(value, buffer);
}
std::string_view NumberText(double value, NumberTextBuffer& buffer) {
  TextDigits shown;
  const std::string_view text(buffer.bytes,
                              static_cast<size_t>(Format<16>(value, 'D', buffer.bytes, &shown)));
  buffer.value = ValueOfText(shown, text);
  return text;
}

namespace {

// The double nearest to digits x 10^exponent, as TextValue reads a text of
// those digits: false where neither of its exact ways reaches. Trailing
// zeros change nothing but whether the digits fit in 53 bits.
bool DigitsValue(std::uint64_t digits, int exponent, double* out) {
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  while (digits > kExactWhole && digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  if (digits <= kExactWhole && exponent >= -22 && exponent <= 22) {
    const double whole = static_cast<double>(digits);
    *out = exponent >= 0 ? whole * kExactPowersOfTen[exponent]
                         : whole / kExactPowersOfTen[-exponent];
    return true;
  }
  return ExactValue(digits, exponent, out);
}

// Whether 16 digits are finer than the spacing of the doubles from 2^b to
// 2^(b+1), for b from 0 to 73 (values from 1 to 2^74): 10^(x-15) < 2^(b-52)
// for the power of ten x of the first digit, when that is the estimate
// floor(b log10 2) (`low`) and when it is one more (`high`). Worked out in
// 128-bit integers with every exponent brought to the side where it is
// positive.
struct ReadsBack {
  bool low = false, high = false;
};
constexpr int kReadsBackBits = 74;
constexpr std::array<ReadsBack, kReadsBackBits> kReadsBack = [] {
  const auto finer = [](int x, int b) {
    const int e10 = x - 15, e2 = 52 - b;
    Wide left = 1, right = 1;  // 10^e10 x 2^e2 < 1, as left < right
    for (int i = 0; i < e10; ++i) left *= 10;
    for (int i = 0; i < -e10; ++i) right *= 10;
    for (int i = 0; i < e2; ++i) left *= 2;
    for (int i = 0; i < -e2; ++i) right *= 2;
    return left < right;
  };
  std::array<ReadsBack, kReadsBackBits> table{};
  for (int b = 0; b < kReadsBackBits; ++b) {
    const int x = (b * 78913) >> 18;
    table[b] = {finer(x, b), finer(x + 1, b)};
  }
  return table;
}();

// TextValue of the text Format writes for `value`, from the rounded digits
// alone where they are exact; else from the text itself. Kept out of line:
// the magnitudes of the straight paths then need no frame.
template <int kPrecision, typename T>
[[gnu::noinline]] double ValueOfNumberText(T value, char exponent_letter) {
  if (!std::isfinite(value)) Fail("Overflow in NumberText", "", "the value is not finite");
  if (value == 0) return 0;  // " 0", also for a negative zero
  std::uint64_t m = 0, digits = 0;
  int q = 0, scientific = 0;
  Decompose(std::fabs(value), &m, &q);
  if constexpr (kPrecision == 16) {
    // A double whose neighbours are both a whole spacing away, with 16
    // digits finer than that spacing: its text lies within half a spacing
    // of it and so reads back as the double itself. (A power of two has
    // its lower neighbour only half a spacing away.)
    const int b = q + 52;
    if (m > (std::uint64_t{1} << 52) && b >= 0 && b < kReadsBackBits) {
      const int x = (b * 78913) >> 18;  // at most 21 here
      const bool higher = std::fabs(value) >= kExactPowersOfTen[x + 1];
      if (higher ? kReadsBack[b].high : kReadsBack[b].low) return static_cast<double>(value);
    }
  }
  double magnitude = 0;
  if (RoundExactly<kPrecision>(m, q, &digits, &scientific) &&
      DigitsValue(digits, scientific + 1 - kPrecision, &magnitude)) {
    return std::signbit(value) ? -magnitude : magnitude;
  }
  NumberTextBuffer buffer;
  TextDigits shown;
  const int length = Format<kPrecision>(value, exponent_letter, buffer.bytes, &shown);
  return ValueOfText(shown, std::string_view(buffer.bytes, static_cast<size_t>(length)));
}

}  // namespace

double number_paths::SingleTextValueLongWay(float value) {
  return ValueOfNumberText<7>(value, 'E');
}
double number_paths::DoubleTextValueLongWay(double value) {
  return ValueOfNumberText<16>(value, 'D');
}
double NumberTextValue(float value) { return inlined::NumberTextValue(value); }
double NumberTextValue(double value) { return inlined::NumberTextValue(value); }

float NearestWhole(float value) { return std::nearbyint(value); }
double NearestWhole(double value) { return std::nearbyint(value); }

}  // namespace rt
