#include "runtime/text.h"

namespace rt {

Text SubText(std::string_view text, long start) {
  if (start < 1) start = 1;
  if (start > TextLength(text)) return Text();
  return Text(text.substr(static_cast<size_t>(start - 1)));
}

Text SubText(std::string_view text, long start, long length) {
  if (length < 1) return Text();
  if (start < 1) start = 1;
  if (start > TextLength(text)) return Text();
  return Text(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

Text LeftText(std::string_view text, long n) {
  if (n < 1) return Text();
  return Text(text.substr(0, static_cast<size_t>(n)));
}

long TextLength(std::string_view text) { return static_cast<long>(text.size()); }

}  // namespace rt
