#include "runtime/display/screen.h"

#include <algorithm>
#include <cstring>

#include "runtime/display/display.h"
#include "runtime/text/numbers.h"

namespace rt {

namespace {

// A cell shows nothing when it holds a blank or a zero byte (drawn as a blank).
bool ShowsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

}  // namespace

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

namespace {

template <size_t kBytes>
void CopyFixed(std::uint8_t* to, const char* from) {
  std::memcpy(to, from, kBytes);
}

// Copies `count` bytes, at most a row's 80, as a few fixed-size copies that
// the compiler makes in registers (overlapping where the count is not a
// multiple of their size): for the short pieces of a row, a call of memcpy
// costs more than the copy.
inline void CopyRowPiece(std::uint8_t* to, const char* from, size_t count) {
  if (count >= 16) {
    for (size_t at = 0; at + 16 < count; at += 16) CopyFixed<16>(to + at, from + at);
    CopyFixed<16>(to + count - 16, from + count - 16);
  } else if (count >= 8) {
    CopyFixed<8>(to, from);
    CopyFixed<8>(to + count - 8, from + count - 8);
  } else if (count >= 4) {
    CopyFixed<4>(to, from);
    CopyFixed<4>(to + count - 4, from + count - 4);
  } else if (count > 0) {
    to[0] = static_cast<std::uint8_t>(from[0]);
    to[count / 2] = static_cast<std::uint8_t>(from[count / 2]);
    to[count - 1] = static_cast<std::uint8_t>(from[count - 1]);
  }
}

}  // namespace

inline void Screen::PutCells(int physical, int first, const char* text, size_t count) {
  CopyRowPiece(chars_[physical].data() + first, text, count);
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

namespace {

// The rows a line printed from column 1 takes: one for each 80 bytes begun,
// and one for an empty line.
long RowsOf(size_t size) {
  return size <= Screen::kCols ? 1 : static_cast<long>((size + Screen::kCols - 1) / Screen::kCols);
}

}  // namespace

void Screen::PrintLines(std::span<const std::string_view> lines) {
  // Bytes [from, from + count) of a line, all on one row, into plane row
  // `physical` from column 1 on.
  const auto put = [this](int physical, std::string_view line, size_t from, size_t count) {
    PutCells(physical, 0, line.data() + from, count);
  };
  if (column_ != 1) {
    for (const std::string_view line : lines) {
      WriteRun(line);
      LineEnd();
    }
    Changed();
    return;
  }
  // From column 1 the lines take whole rows one after the other, counted
  // here from the cursor's row (row 1 of the screen is 1) on, and leave the
  // cursor at column 1 below them. What passes row 25 scrolls the screen
  // once for every row it passes by: those scrolls are made first, and each
  // row that stays shown is then written once, at the row it ends on. A
  // row that comes in by scrolling is blank when a line is written on it,
  // as line by line; a row that was on the screen keeps what no line
  // overwrites.
  // A row for each line, and one more for each further 80 bytes begun.
  size_t further = 0;
  for (const std::string_view line : lines) {
    const size_t size = line.size();
    further += size > kCols ? (size - 1) / kCols : 0;
  }
  const long total = static_cast<long>(lines.size() + further);
  const long end = row_ + total;  // the cursor's row afterwards, before scrolling
  const long scrolls = end > kRows ? end - kRows : 0;
  const long blanked = scrolls < kRows ? scrolls : kRows;
  top_ = static_cast<int>((top_ + scrolls) % kRows);
  for (long k = kRows - blanked + 1; k <= kRows; ++k) BlankRow(Physical(static_cast<int>(k)));
  // The lines are written from the last one up, each to the rows it ends
  // on, until the one that ends above row 1: those before it have all
  // scrolled off and are not looked at. Every row is written by one line
  // at most, so the order changes nothing.
  long next_row = end - scrolls;  // the row below the line in hand
  int below = Physical(static_cast<int>(next_row));
  for (size_t i = lines.size(); i > 0 && next_row > 1; --i) {
    const std::string_view line = lines[i - 1];
    const size_t size = line.size();
    if (size <= kCols) {
      // One row, the one above the row below it; an empty line writes nothing.
      --next_row;
      below = below == 0 ? kRows - 1 : below - 1;
      if (size != 0) put(below, line, 0, size);
      continue;
    }
    const long rows = RowsOf(size);
    const long first_row = next_row - rows;
    for (long r = first_row < 1 ? 1 - first_row : 0; r < rows; ++r) {
      const size_t from = static_cast<size_t>(r) * kCols;
      const size_t count = size - from < kCols ? size - from : kCols;
      put(Physical(static_cast<int>(first_row + r)), line, from, count);
    }
    next_row = first_row;
    if (next_row >= 1) below = Physical(static_cast<int>(next_row));
  }
  row_ = static_cast<int>(end - scrolls);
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

void Screen::PrintNumberLine(float value) {
  NumberTextBuffer buffer;
  PrintLine(NumberText(value, buffer));
}
void Screen::PrintNumberLine(double value) {
  NumberTextBuffer buffer;
  PrintLine(NumberText(value, buffer));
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

std::string Screen::RowText(int row) const {
  return std::string(reinterpret_cast<const char*>(RowBytes(row)), kCols);
}

std::string Screen::Text() const {
  int last = kRows;
  while (last > 0 && std::all_of(RowBytes(last), RowBytes(last) + kCols, ShowsBlank)) --last;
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
  return std::all_of(chars_.begin(), chars_.end(), [](const auto& row) {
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
