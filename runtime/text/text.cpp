#include "runtime/text/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

std::string PadRight(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string padded(width > text.size() ? width - text.size() : 0, ' ');
  return padded.append(text);
}

std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

size_t LastNonBlank(std::string_view text) {
  const char* const bytes = text.data();
  size_t end = text.size();
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time from the end: a word of eight blanks is all
    // zero once the blanks are taken out; in any other the highest byte
    // that is not zero is the last non-blank.
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    while (end >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + end - 8, 8);
      word ^= kBlanks;
      if (word != 0) return end - 8 + static_cast<size_t>(63 - std::countl_zero(word)) / 8;
      end -= 8;
    }
  }
  while (end > 0) {
    if (bytes[end - 1] != ' ') return end - 1;
    --end;
  }
  return std::string_view::npos;
}

size_t FieldEnd(std::string_view text) {
  // Each delimiter is looked for with memchr only before the nearest one
  // found so far: the line end first, as a field of these files is most
  // often a line. The search goes window by window, so that a field costs
  // about its own length even in a file whose lines have no end.
  constexpr size_t kWindow = 1024;
  const char* const bytes = text.data();
  for (size_t start = 0; start < text.size(); start += kWindow) {
    const size_t limit = std::min(text.size(), start + kWindow);
    size_t end = limit;
    for (const char delimiter : {'\n', '\r', ','}) {
      const void* found = std::memchr(bytes + start, delimiter, end - start);
      if (found != nullptr) end = static_cast<size_t>(static_cast<const char*>(found) - bytes);
    }
    if (end != limit) return end;
  }
  return text.size();
}

}  // namespace rt
