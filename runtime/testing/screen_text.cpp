#include "runtime/testing/screen_text.h"

#include <algorithm>
#include <cstdint>

namespace rt::testing {

namespace {

// A cell shows nothing when it holds a blank or a zero byte (drawn as a blank).
bool ShowsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

bool RowIsBlank(const Screen& screen, int row) {
  return std::all_of(screen.RowBytes(row), screen.RowBytes(row) + Screen::kCols, ShowsBlank);
}

}  // namespace

std::string RowText(const Screen& screen, int row) {
  return std::string(reinterpret_cast<const char*>(screen.RowBytes(row)), Screen::kCols);
}

std::string ScreenText(const Screen& screen) {
  int last = Screen::kRows;
  while (last > 0 && RowIsBlank(screen, last)) --last;
  std::string text;
  for (int row = 1; row <= last; ++row) {
    std::string line = RowText(screen, row);
    const auto end = line.find_last_not_of(std::string_view(" \0", 2));
    line.erase(end == std::string::npos ? 0 : end + 1);
    text += line;
    text += '\n';
  }
  return text;
}

bool IsBlank(const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!RowIsBlank(screen, row)) return false;
  }
  return true;
}

}  // namespace rt::testing
