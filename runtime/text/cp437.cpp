#include "runtime/text/cp437.h"

#include <array>

namespace rt {

namespace {

// The glyphs of IBM code page 437 as Unicode code points: the control range
// shows the PC's graphic characters, the upper half the accented letters,
// box drawing, block, Greek and mathematical signs. Byte 0x00 has no glyph of
// its own on the PC screen and shows as a blank. (Upper half as in the
// Unicode Consortium's mapping table for code page 437.)
constexpr char32_t kGlyphs[256] = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20-0x7E are ASCII; filled in below.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2302,
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Utf8 {
  char bytes[4] = {};
  unsigned char length = 0;
};

constexpr Utf8 Encode(char32_t code) {
  Utf8 out;
  if (code < 0x80) {
    out.bytes[0] = static_cast<char>(code);
    out.length = 1;
  } else if (code < 0x800) {
    out.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    out.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    out.length = 2;
  } else {
    // Every glyph of the table lies in the Basic Multilingual Plane.
    out.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    out.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    out.length = 3;
  }
  return out;
}

constexpr std::array<Utf8, 256> BuildTable() {
  std::array<Utf8, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code = byte >= 0x20 && byte <= 0x7E ? static_cast<char32_t>(byte) : kGlyphs[byte];
    table[byte] = Encode(code);
  }
  return table;
}

constexpr std::array<Utf8, 256> kUtf8 = BuildTable();

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t byte) {
  const Utf8& glyph = kUtf8[byte];
  return std::string_view(glyph.bytes, glyph.length);
}

std::optional<std::uint8_t> Cp437OfTyped(char32_t code) {
  if (code >= 0x20 && code <= 0x7E) return static_cast<std::uint8_t>(code);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (kGlyphs[byte] == code) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

Cp437Text Cp437OfUtf8(std::string_view utf8) {
  Cp437Text converted;
  const auto refuse = [&converted](Cp437Text::Trouble trouble, std::string_view character) {
    converted.text.clear();
    converted.trouble = trouble;
    converted.character = std::string(character);
    return converted;
  };
  converted.text.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    size_t length;
    char32_t code;
    char32_t least;  // below this, the bytes are an overlong form
    if (lead < 0x80) {
      length = 1, code = lead, least = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
      return refuse(Cp437Text::Trouble::kNotUtf8, utf8.substr(at, 1));
    }
    if (utf8.size() - at < length) {
      return refuse(Cp437Text::Trouble::kNotUtf8, utf8.substr(at));
    }
    for (size_t i = 1; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(utf8[at + i]);
      if ((byte & 0xC0) != 0x80) return refuse(Cp437Text::Trouble::kNotUtf8, utf8.substr(at, i + 1));
      code = code << 6 | (byte & 0x3Fu);
    }
    const std::string_view character = utf8.substr(at, length);
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return refuse(Cp437Text::Trouble::kNotUtf8, character);
    }
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
      return refuse(Cp437Text::Trouble::kControl, character);
    }
    const std::optional<std::uint8_t> byte = Cp437OfTyped(code);
    if (!byte) return refuse(Cp437Text::Trouble::kLacking, character);
    converted.text.push_back(static_cast<char>(*byte));
    at += length;
  }
  return converted;
}

std::string Utf8OfCp437(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) utf8 += Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return utf8;
}

}  // namespace rt
