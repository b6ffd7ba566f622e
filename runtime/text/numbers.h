#pragma once
// Number texts as the suite's stored files hold them.

#include <cstddef>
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
double TextValue(std::string_view text);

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
double NumberTextValue(float value);
double NumberTextValue(double value);

// The value of a text of 1 to `max_digits` (at most 9) decimal digits and
// nothing else; nothing for any other text (a blank, a sign, a point).
std::optional<int> DigitsValue(std::string_view text, std::size_t max_digits);

// The nearest whole number, ties to even (2.5 gives 2, 3.5 gives 4).
float NearestWhole(float value);
double NearestWhole(double value) = delete;  // a double is never rounded here

}  // namespace rt
