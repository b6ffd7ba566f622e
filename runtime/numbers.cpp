#include "runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/failure.h"

namespace rt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^22: every one of them is exactly a double.
constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// A magnitude's text to `kPrecision` significant digits, built in place:
// the digits come from std::to_chars (exact, ties to even on the binary
// value), trailing zeros dropped; then the fixed or the exponent form.
template <int kPrecision, typename T>
std::string Format(T value, char exponent_letter) {
  if (!std::isfinite(value)) Fail("Overflow in NumberText", "", "the value is not finite");
  if (value == 0) return " 0";
  // "d.ddddde+XX" (or "de+XX"): at most 17 digits, a point and "e-324".
  char scientific[32];
  const auto converted = std::to_chars(scientific, scientific + sizeof scientific,
                                       std::fabs(value), std::chars_format::scientific,
                                       kPrecision - 1);
  char digits[kPrecision];
  int len = 0;
  const char* p = scientific;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[len++] = *p;
  }
  while (len > 1 && digits[len - 1] == '0') --len;
  ++p;  // the exponent's sign, then its digits
  const bool exponent_negative = *p == '-';
  int exponent_digits = 0;
  for (++p; p < converted.ptr; ++p) exponent_digits = exponent_digits * 10 + (*p - '0');
  const int exponent_value = exponent_negative ? -exponent_digits : exponent_digits;
  const int e = exponent_value + 1;  // value = 0.digits x 10^e

  // Sign, up to kPrecision digits and zeros, a point: or the exponent form
  // with its letter, sign and up to three exponent digits.
  char out[kPrecision + 8];
  int n = 0;
  out[n++] = std::signbit(value) ? '-' : ' ';
  const auto put_digits = [&](int from, int to) {
    for (int i = from; i < to; ++i) out[n++] = digits[i];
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
      return std::string(out, static_cast<size_t>(n));
    }
  } else if (-e + len <= kPrecision) {
    // A magnitude below 1 is written as "." and its leading zeros when the
    // zeros and the digits together fit in the precision: " .001",
    // " .0000001", but " 1.1E-07" (eight digits for a single).
    out[n++] = '.';
    for (int i = 0; i < -e; ++i) out[n++] = '0';
    put_digits(0, len);
    return std::string(out, static_cast<size_t>(n));
  }
  out[n++] = digits[0];
  if (len > 1) {
    out[n++] = '.';
    put_digits(1, len);
  }
  out[n++] = exponent_letter;
  out[n++] = exponent_value < 0 ? '-' : '+';
  const int magnitude = exponent_value < 0 ? -exponent_value : exponent_value;
  if (magnitude >= 100) out[n++] = static_cast<char>('0' + magnitude / 100);
  out[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  out[n++] = static_cast<char>('0' + magnitude % 10);
  return std::string(out, static_cast<size_t>(n));
}

}  // namespace

// Read without copying: the digits gather into a 64-bit significand and a
// decimal exponent. When the significand is at most 2^53 and the exponent
// within 22 either way, both are exact doubles and one multiplication or
// division rounds correctly. Any other number (more than 19 significant
// digits, a larger significand or exponent) is handed whole to
// std::from_chars, which rounds correctly too.
// A value beyond the range of a double reads as HUGE_VAL with its sign (so
// that a later NumberText of it fails with "Overflow"); one too small for a
// double reads as the nearest double, 0 or a subnormal.
double TextValue(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* const start = p;
  std::uint64_t significand = 0;
  int significant_digits = 0;  // counted from the first non-zero digit
  bool too_long = false;       // more digits than a 64-bit significand holds
  int exponent = 0;            // of the significand's last digit
  bool any_digit = false;
  const auto take = [&](char c) {
    any_digit = true;
    if (significant_digits < 19) {
      significand = significand * 10 + static_cast<unsigned>(c - '0');
      if (significand != 0) ++significant_digits;
    } else {
      too_long = true;
    }
  };
  for (; p < end && IsDigit(*p); ++p) take(*p);
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p) {
      take(*p);
      --exponent;
    }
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

std::string NumberText(float value) { return Format<7>(value, 'E'); }
std::string NumberText(double value) { return Format<16>(value, 'D'); }

float NearestWhole(float value) { return std::nearbyint(value); }
double NearestWhole(double value) { return std::nearbyint(value); }

}  // namespace rt
