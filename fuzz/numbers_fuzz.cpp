// TextValue over arbitrary text, and NumberText of what it returns: a
// number's text reads back to a number with the same text (the texts the
// suite stores are stable), at single and double precision, and the
// single-precision text reads back within half a unit of its last digit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/failure.h"
#include "runtime/numbers.h"

namespace {
template <typename T>
void CheckStable(T value) {
  if (!std::isfinite(value)) {
    try {
      rt::NumberText(value);
    } catch (const rt::Failure&) {
      return;  // Overflow is a failing operation, as it must be.
    }
    std::abort();
  }
  const std::string text = rt::NumberText(value);
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) std::abort();
  const T back = static_cast<T>(rt::TextValue(text));
  if (rt::NumberText(back) != text) std::abort();
  if (value != 0 && back != 0 && std::signbit(value) != std::signbit(back)) std::abort();
  const double digits = sizeof(T) == sizeof(float) ? 7 : 16;
  const double scale = std::fabs(static_cast<double>(value));
  if (std::fabs(static_cast<double>(back) - static_cast<double>(value)) >
      scale * std::pow(10.0, 1 - digits) * 0.5000001 + 1e-300)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = rt::TextValue(text);
  CheckStable(value);
  CheckStable(static_cast<float>(value));
  return 0;
}
