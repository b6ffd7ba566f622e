// TextValue over arbitrary text, and NumberText of what it returns, at
// single and double precision: the text has the stored form and reads back
// to the value within the rounding of its digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "runtime/base/failure.h"
#include "runtime/text/numbers.h"

namespace {
// A number's text: a blank or a minus, then digits with at most one point,
// then an exponent letter, a sign and at least two digits, or nothing.
bool IsNumberText(const std::string& text, char letter) {
  if (text.size() < 2 || (text[0] != ' ' && text[0] != '-')) return false;
  std::size_t i = 1, digits = 0, points = 0;
  for (; i < text.size() && text[i] != letter; ++i) {
    if (text[i] == '.') {
      ++points;
    } else if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  if (i == text.size()) return true;
  if (i + 4 > text.size() || (text[i + 1] != '+' && text[i + 1] != '-')) return false;
  for (std::size_t j = i + 2; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  return true;
}

// The text of a value reads back within half a unit of its last digit, plus
// the rounding of the value read back to T. (It need not read back to the
// very same value: 7 or 16 digits do not tell every single or double apart.)
template <typename T>
void CheckText(T value) {
  if (!std::isfinite(value)) {
    try {
      rt::NumberTextBuffer buffer;
      rt::NumberText(value, buffer);
    } catch (const rt::Failure&) {
      return;  // Overflow is a failing operation, as it must be.
    }
    std::abort();
  }
  rt::NumberTextBuffer buffer;
  const std::string text(rt::NumberText(value, buffer));
  constexpr bool single = sizeof(T) == sizeof(float);
  if (!IsNumberText(text, single ? 'E' : 'D')) std::abort();
  if (value == 0) {
    if (text != " 0") std::abort();
    return;
  }
  const T back = static_cast<T>(rt::TextValue(text));
  if (back != 0 && std::signbit(value) != std::signbit(back)) std::abort();
  const double digits = single ? 7 : 16;
  const double scale = std::fabs(static_cast<double>(value));
  const double unit = std::pow(10.0, std::floor(std::log10(scale * (1 + 1e-12))) + 1 - digits);
  const double tolerance = 0.5 * unit * (1 + 1e-9) + std::fabs(static_cast<double>(back)) *
                                                        std::numeric_limits<T>::epsilon();
  if (std::fabs(static_cast<double>(back) - static_cast<double>(value)) > tolerance) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = rt::TextValue(text);
  CheckText(value);
  CheckText(static_cast<float>(value));
  return 0;
}
