#include "runtime/screen.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "runtime/display.h"
#include "runtime/numbers.h"

namespace rt {

namespace {

// A cell shows nothing when it holds a blank or a zero byte (drawn as a blank).
bool ShowsBlank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

using Grid = std::array<std::array<Cell, Screen::kCols>, Screen::kRows>;

// Every row moves up one (the grid is one block, so one memmove); the new
// bottom row is blank in the given colours.
void ScrollUp(Grid& cells, std::uint8_t attr) {
  static_assert(std::is_trivially_copyable_v<Grid>);
  std::memmove(&cells[0], &cells[1], sizeof(cells[0]) * (Screen::kRows - 1));
  cells[Screen::kRows - 1].fill(Cell{' ', attr});
}

// Writes text from the cursor (row, column) on, in the given colours, as
// byte-by-byte output would: a cursor past column 80 is a wrap that waits
// for the next byte, and a wrap past row 25 scrolls. Each row's share of the
// text is written in one run.
void WriteRun(Grid& cells, int& row, int& column, std::uint8_t attr, std::string_view text) {
  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    if (column > Screen::kCols) {
      column = 1;
      row += 1;
      if (row > Screen::kRows) {
        ScrollUp(cells, attr);
        row = Screen::kRows;
      }
    }
    const size_t room = static_cast<size_t>(Screen::kCols - column + 1);
    const size_t count = left < room ? left : room;
    Cell* cell = &cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    for (size_t i = 0; i < count; ++i) cell[i] = Cell{static_cast<std::uint8_t>(next[i]), attr};
    column += static_cast<int>(count);
    next += count;
    left -= count;
  }
}

}  // namespace

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{' ', attr_});
}

void Screen::ClearScreen() {
  if (display_ != nullptr) display_->BeforeClear(*this);
  for (auto& row : cells_) row.fill(Cell{' ', attr_});
  row_ = 1;
  column_ = 1;
  Changed();
}

void Screen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kCols);
  Changed();
}

void Screen::SetColor(int foreground, int background) {
  // Foregrounds 16-31 blink, as on the PC text screen; the attribute's top bit.
  const int blink = (foreground & 0x10) != 0 ? 0x80 : 0;
  attr_ = static_cast<std::uint8_t>(blink | (background & 0x07) << 4 | (foreground & 0x0F));
}

void Screen::PrintLine(std::string_view text) {
  WriteRun(cells_, row_, column_, attr_, text);
  // One line end: a text that filled the row to column 80 has its cursor
  // waiting just past it, so this moves down exactly once.
  row_ += 1;
  column_ = 1;
  if (row_ > kRows) {
    ScrollUp(cells_, attr_);
    row_ = kRows;
  }
  Changed();
}

void Screen::PrintNumberLine(float value) { PrintLine(NumberText(value)); }
void Screen::PrintNumberLine(double value) { PrintLine(NumberText(value)); }

void Screen::PrintText(std::string_view text) {
  if (text.empty()) return;
  WriteRun(cells_, row_, column_, attr_, text);
  Changed();
}

void Screen::NewLine() { PrintLine({}); }

void Screen::Backspace() {
  if (column_ <= 1) return;
  column_ -= 1;
  cells_[row_ - 1][column_ - 1] = Cell{' ', attr_};
  Changed();
}

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kCols);
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.ch));
  return text;
}

std::string Screen::Text() const {
  int last = kRows;
  while (last > 0 && std::all_of(cells_[last - 1].begin(), cells_[last - 1].end(), ShowsBlank)) {
    --last;
  }
  std::string text;
  for (int row = 1; row <= last; ++row) {
    std::string line = RowText(row);
    const auto end = line.find_last_not_of(std::string_view(" \0", 2));
    line.erase(end == std::string::npos ? 0 : end + 1);
    text += line;
    text += '\n';
  }
  return text;
}

bool Screen::IsBlank() const {
  return std::all_of(cells_.begin(), cells_.end(), [](const auto& row) {
    return std::all_of(row.begin(), row.end(), ShowsBlank);
  });
}

void Screen::Sync() {
  if (display_ != nullptr) display_->Sync(*this);
}

void Screen::Changed() {
  ++version_;
  if (display_ != nullptr) display_->Changed(*this);
}

}  // namespace rt
