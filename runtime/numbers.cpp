#include "runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/failure.h"

namespace rt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits of a finite, non-zero magnitude rounded to `precision`
// significant digits (ties to even on the exact binary value, which is what
// std::to_chars does), trailing zeros dropped, and the exponent e with
// value = 0.digits x 10^e.
template <typename T>
void Digits(T magnitude, int precision, std::string* digits, int* e) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific, precision - 1);
  (void)ec;  // the buffer holds any scientific text of up to 17 digits
  std::string text(buffer, end);  // "d.dddddde+XX" or "de+XX"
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
  if (!std::isfinite(value)) Fail("Overflow in NumberText", "", "the value is not finite");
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
  } else {
    // A magnitude below 1 is written as "." and its leading zeros when the
    // zeros and the digits together fit in the precision: " .001",
    // " .0000001", but " 1.1E-07" (eight digits for a single).
    if (-e + len <= precision) {
      out += '.';
      out.append(static_cast<size_t>(-e), '0');
      out += d;
      return out;
    }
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

}  // namespace

// A value beyond the range of a double reads as HUGE_VAL with its sign (so
// that a later NumberText of it fails with "Overflow"); one too small for a
// double reads as the nearest double, 0 or a subnormal.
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
    // strtod gives HUGE_VAL on overflow and the nearest value on underflow.
    // The programs never leave the C locale, so "." is its decimal point.
    value = std::strtod(number.c_str(), nullptr);
  }
  return negative ? -value : value;
}

std::string NumberText(float value) { return Format(value, 7, 'E'); }
std::string NumberText(double value) { return Format(value, 16, 'D'); }

float NearestWhole(float value) { return std::nearbyint(value); }
double NearestWhole(double value) { return std::nearbyint(value); }

}  // namespace rt
