#pragma once
// Code page 437 to Unicode, for drawing the grid on a UTF-8 terminal and in
// the screen log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The UTF-8 of the glyph of a code page 437 byte: bytes 0x20-0x7E are
// themselves, control bytes 0x00-0x1F and 0x7F their graphic glyphs
// (0x01 is U+263A, 0x7F is U+2302), 0x80-0xFF the upper half (0x80 is U+00C7).
// Byte 0x00 shows as a blank.
std::string_view Cp437ToUtf8(std::uint8_t byte);

// The code page 437 byte of a typed character: ASCII (0x20-0x7E) as itself,
// a character of the upper half (U+00E9 is 0x82) as its byte. Nothing for a
// control character or one the code page lacks.
std::optional<std::uint8_t> Cp437OfTyped(char32_t code);

// A UTF-8 text as code page 437 bytes, each character as Cp437OfTyped takes
// it. Where it cannot be (bytes that are not UTF-8, a control character, a
// character the code page lacks), `trouble` says which and `character` is
// the first such character (its UTF-8, or the bad bytes), and `text` is
// empty.
struct Cp437Text {
  enum class Trouble { kNone, kNotUtf8, kControl, kLacking };
  std::string text;
  Trouble trouble = Trouble::kNone;
  std::string character;
};
Cp437Text Cp437OfUtf8(std::string_view utf8);

// The UTF-8 of code page 437 bytes, each byte's glyph (Cp437ToUtf8).
std::string Utf8OfCp437(std::string_view text);

}  // namespace rt
