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
  const numbers_internal::Digits digits = numbers_internal::ReadDigits(p, end);
  p = digits.end;
  long exponent = -digits.fraction;
  const char* letter = nullptr;
  if (digits.count > 0) {
    const char* const after = ReadExponent(p, end, exponent);
    if (after != p) letter = p;
    p = after;
  }
  return {negative, start, p, letter, digits.count, digits.value, exponent};
}

// The magnitude of `count` digits whose whole number is `digits` times
// 10^exponent, when that is exact: the digits at most 2^53 and the
// exponent within 22 either way are both exact doubles, and one
// multiplication or division rounds once.
std::optional<double> ExactMagnitude(std::uint64_t digits, long count, long exponent) {
  if (count > 19 || digits > std::uint64_t{1} << 53 || exponent < -22 || exponent > 22) {
    return std::nullopt;
  }
  const double whole = static_cast<double>(digits);
  return exponent >= 0 ? whole * numbers_internal::kExactPowersOfTen[exponent]
                       : whole / numbers_internal::kExactPowersOfTen[-exponent];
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

// TextValue(NumberText(value)), the text made and read.
template <typename T>
double ReadBack(T value) {
  if (value == 0) return 0;  // " 0", of either sign
  NumberTextBuffer buffer;
  return TextValue(NumberText(value, buffer));
}

}  // namespace

double numbers_internal::NumberTextValueInFull(float value) { return ReadBack(value); }
double numbers_internal::NumberTextValueInFull(double value) { return ReadBack(value); }

// ---------------------------------------------------------------------------

double numbers_internal::TextValueInFull(std::string_view text) {
  const NumberParts number = ReadParts(text);
  if (number.count == 0) return 0;
  const std::optional<double> exact = ExactMagnitude(number.digits, number.count, number.exponent);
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
