#include "runtime/display/screen.h"

#include <algorithm>
#include <cstring>

#include "runtime/display/display.h"
#include "runtime/text/numbers.h"

namespace rt {

// Every cell of plane row `physical` past its extent holds a blank: each
// write below extends the extent over the cells it writes.

// A plane row: blanks in the current colours (a fixed size, so no call).
// Only a row with something written on it has characters to blank.
inline void Screen::BlankRow(int physical) {
  if (extent_[physical] != 0) std::memset(chars_[physical].data(), ' ', kCols);
  extent_[physical] = 0;
  row_attr_[physical] = attr_;
  mixed_[physical] = false;
}

// The whole grid: blanks in the current colours. Blank rows are all alike,
// so the ring may start anywhere.
void Screen::BlankAll() {
  for (int p = 0; p < kRows; ++p) {
    if (extent_[p] != 0) std::memset(chars_[p].data(), ' ', kCols);
  }
  extent_.fill(0);
  row_attr_.fill(attr_);
  mixed_.fill(false);
  one_colour_ = true;
}

// Every row moves up one; the new bottom row is blank in the current colours.
void Screen::ScrollUp() {
  top_ = top_ + 1 == kRows ? 0 : top_ + 1;
  BlankRow(Physical(kRows));
}

inline void Screen::ColourCells(int physical, int first, size_t count) {
  // A row in the current colours stays one (the common case: nothing to
  // write); otherwise its cells take their own attributes from now on.
  if (one_colour_ || (!mixed_[physical] && row_attr_[physical] == attr_)) return;
  if (!mixed_[physical]) {
    std::memset(attrs_[physical].data(), row_attr_[physical], kCols);
    mixed_[physical] = true;
  }
  std::memset(attrs_[physical].data() + first, attr_, count);
}

inline void Screen::PutCells(int physical, int first, const char* text, size_t count) {
  std::memcpy(chars_[physical].data() + first, text, count);
  const int end = first + static_cast<int>(count);
  if (end > extent_[physical]) extent_[physical] = static_cast<std::uint8_t>(end);
  ColourCells(physical, first, count);
}

// Writes text from the cursor on, in the current colours, as byte-by-byte
// output would: a cursor past column 80 is a wrap that waits for the next
// byte, and a wrap past row 25 scrolls. Each row's share of the text is
// written in one run.
void Screen::WriteRun(std::string_view text) {
  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    if (column_ > kCols) {
      column_ = 1;
      row_ += 1;
      if (row_ > kRows) {
        ScrollUp();
        row_ = kRows;
      }
    }
    const size_t room = static_cast<size_t>(kCols - column_ + 1);
    const size_t count = left < room ? left : room;
    PutCells(Physical(row_), column_ - 1, next, count);
    column_ += static_cast<int>(count);
    next += count;
    left -= count;
  }
}

Screen::Screen() {
  static_assert(sizeof chars_ == kRows * kCols);
  std::memset(chars_.data(), ' ', sizeof chars_);
  row_attr_.fill(attr_);
}

void Screen::ClearScreen() {
  if (display_ != nullptr) display_->BeforeClear(*this);
  BlankAll();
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
  const auto attr = static_cast<std::uint8_t>(blink | (background & 0x07) << 4 | (foreground & 0x0F));
  if (attr != attr_) one_colour_ = false;
  attr_ = attr;
}

// One line end: a text that filled the row to column 80 has its cursor
// waiting just past it, so this moves down exactly once.
void Screen::LineEnd() {
  row_ += 1;
  column_ = 1;
  if (row_ > kRows) {
    ScrollUp();
    row_ = kRows;
  }
}

void Screen::PrintLine(std::string_view text) {
  WriteRun(text);
  LineEnd();
  Changed();
}

void Screen::PrintLines(std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) {
    WriteRun(line);
    LineEnd();
  }
  Changed();
}

void Screen::PrintLinesAt(int row, std::span<const PlacedText> texts) {
  for (const PlacedText& placed : texts) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(placed.column, 1, kCols);
    const size_t room = static_cast<size_t>(kCols - column_ + 1);
    if (placed.text.size() <= room) {
      // Within the row (the common case): its cells, then the line end.
      if (!placed.text.empty()) {
        PutCells(Physical(row_), column_ - 1, placed.text.data(), placed.text.size());
      }
    } else {
      WriteRun(placed.text);
    }
    LineEnd();
  }
  Changed();
}

void Screen::PrintText(std::string_view text) {
  if (text.empty()) return;
  WriteRun(text);
  Changed();
}

void Screen::NewLine() { PrintLine({}); }

void Screen::Backspace() {
  if (column_ <= 1) return;
  column_ -= 1;
  const int p = Physical(row_);
  chars_[p][column_ - 1] = ' ';
  ColourCells(p, column_ - 1, 1);
  Changed();
}

void Screen::Sync() {
  if (display_ != nullptr) display_->Sync(*this);
}

void Screen::Changed() {
  ++version_;
  if (display_ != nullptr) display_->Changed(*this);
}

}  // namespace rt
