#pragma once
// Texts are byte strings (code page 437), positions count from 1.
// Joining is std::string's +, equality its ==.

#include <string>
#include <string_view>

namespace rt {

using Text = std::string;

// The characters from position `start` to the end; empty for a start past
// the end. A start below 1 counts as 1.
Text SubText(std::string_view text, long start);
// At most `length` characters from position `start`; empty for a start past
// the end or a length below 1.
Text SubText(std::string_view text, long start, long length);
// `text` without the bytes of `blanks` at its start and its end.
std::string_view Trimmed(std::string_view text, std::string_view blanks = " ");
// `text` followed by blanks up to `width` bytes, and `text` after blanks
// up to `width` bytes (set flush right); a longer text stays whole.
std::string PadRight(std::string_view text, size_t width);
std::string PadLeft(std::string_view text, size_t width);
// The index of the last byte of `text` that is not a blank, or npos when
// there is none.
size_t LastNonBlank(std::string_view text);
// The index of the first line feed, carriage return or comma in `text`
// (where a field of a text file ends), or its size when there is none.
size_t FieldEnd(std::string_view text);
inline long TextLength(std::string_view text) { return static_cast<long>(text.size()); }

}  // namespace rt
