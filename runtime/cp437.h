#pragma once
// Code page 437 to Unicode, for drawing the grid on a UTF-8 terminal and in
// the screen log.

#include <cstdint>
#include <string_view>

namespace rt {

// The UTF-8 of the glyph of a code page 437 byte: bytes 0x20-0x7E are
// themselves, control bytes 0x00-0x1F and 0x7F their graphic glyphs
// (0x01 is U+263A, 0x7F is U+2302), 0x80-0xFF the upper half (0x80 is U+00C7).
// Byte 0x00 shows as a blank.
std::string_view Cp437ToUtf8(std::uint8_t byte);

}  // namespace rt
