#include "runtime/screen.h"

#include <algorithm>
#include <cstring>

#include "runtime/display.h"
#include "runtime/numbers.h"

namespace rt {

namespace {

// A cell shows nothing when it holds a blank or a zero byte (drawn as a blank).
bool ShowsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

}  // namespace

// A plane row: blanks in the current colours (a fixed size, so no call).
void Screen::BlankRow(int physical) {
  std::memset(chars_[physical].data(), ' ', kCols);
  std::memset(attrs_[physical].data(), attr_, kCols);
  extent_[physical] = 0;
}

// The whole grid: blanks in the current colours, rows in order.
void Screen::BlankAll() {
  static_assert(sizeof chars_ == kRows * kCols && sizeof attrs_ == kRows * kCols);
  top_ = 0;
  std::memset(chars_.data(), ' ', sizeof chars_);
  std::memset(attrs_.data(), attr_, sizeof attrs_);
  extent_.fill(0);
}

// Every row moves up one; the new bottom row is blank in the current colours.
void Screen::ScrollUp() {
  top_ = top_ + 1 == kRows ? 0 : top_ + 1;
  BlankRow(Physical(kRows));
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
    const int p = Physical(row_);
    std::memcpy(chars_[p].data() + column_ - 1, next, count);
    std::memset(attrs_[p].data() + column_ - 1, attr_, count);
    const int end = column_ - 1 + static_cast<int>(count);
    if (end > extent_[p]) extent_[p] = static_cast<std::uint8_t>(end);
    column_ += static_cast<int>(count);
    next += count;
    left -= count;
  }
}

Screen::Screen() { BlankAll(); }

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
  attr_ = static_cast<std::uint8_t>(blink | (background & 0x07) << 4 | (foreground & 0x0F));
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

void Screen::PrintLines(std::span<const std::string_view> texts) {
  size_t first = 0;
  if (column_ == 1) {
    // From column 1 a line takes one row for each 80 bytes begun (an empty
    // one a row too) and leaves the cursor at column 1 below them. The
    // final cursor row and the kRows - 1 above it are what stays shown:
    // counted from the last line back, a line with that many rows or more
    // written after it is scrolled off whole, and so is every line before
    // it. Of those only the line ends are made (each scroll blanks its new
    // row, which nothing shown then reads).
    long below = 0;  // rows of the lines from `first` on
    first = texts.size();
    while (first > 0 && below < kRows - 1) {
      const size_t size = texts[first - 1].size();
      below += size == 0 ? 1 : static_cast<long>((size + kCols - 1) / kCols);
      --first;
    }
    for (size_t i = 0; i < first; ++i) {
      const size_t size = texts[i].size();
      const long rows = size == 0 ? 1 : static_cast<long>((size + kCols - 1) / kCols);
      for (long r = 0; r < rows; ++r) LineEnd();
    }
  }
  for (size_t i = first; i < texts.size(); ++i) {
    WriteRun(texts[i]);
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
  attrs_[p][column_ - 1] = attr_;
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
