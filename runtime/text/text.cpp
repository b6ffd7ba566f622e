#include "runtime/text/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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

size_t LastNonBlank(std::string_view text) {
  const char* const bytes = text.data();
  size_t end = text.size();
  if constexpr (std::endian::native == std::endian::little) {
    // A word of eight blanks is all zero once the blanks are taken out; in
    // any other the highest byte that is not zero is the last non-blank.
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

namespace {

// The bytes from `at` on, one at a time.
size_t FieldEndFrom(const char* bytes, size_t size, size_t at) {
  for (; at < size; ++at) {
    const char c = bytes[at];
    if (c == '\n' || c == '\r' || c == ',') return at;
  }
  return size;
}

}  // namespace

namespace text_paths {

size_t FieldEndByBytes(std::string_view text) { return FieldEndFrom(text.data(), text.size(), 0); }

#if defined(__x86_64__)

// The delimiters among 16 bytes, one bit a byte.
inline unsigned FieldEndMask(const char* at) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i found = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
      _mm_cmpeq_epi8(block, _mm_set1_epi8(',')));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// Blocks of 16 bytes, each compared with the three delimiters at once; the
// lowest set bit of a mask is the first of them.
size_t FieldEndBy16(std::string_view text) {
  const char* const bytes = text.data();
  const size_t size = text.size();
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    if (const unsigned mask = FieldEndMask(bytes + at); mask != 0) {
      return at + static_cast<size_t>(std::countr_zero(mask));
    }
  }
  if (at == size || size < 16) return FieldEndFrom(bytes, size, at);
  // The rest as the last block of the text, which overlaps the ones looked
  // at: their bytes are taken out of the mask.
  const size_t last = size - 16;
  const unsigned mask = FieldEndMask(bytes + last) & (~0u << (at - last));
  return mask != 0 ? last + static_cast<size_t>(std::countr_zero(mask)) : size;
}

#endif

}  // namespace text_paths

size_t FieldEnd(std::string_view text) {
#if defined(__x86_64__)
  return text_paths::FieldEndBy16(text);
#else
  return text_paths::FieldEndByBytes(text);
#endif
}

}  // namespace rt
