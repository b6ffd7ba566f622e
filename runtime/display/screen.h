#pragma once
// The 80 x 25 text console as a plain grid of cells with a cursor and a
// colour. No I/O at all: a Display (display.h) reads the grid and shows it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

class Display;

// One character cell: a byte of code page 437 and a PC text-mode attribute
// (background << 4 | foreground; 0x07 is light grey on black, 0x17 white on blue).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A text to be printed from a column of some row (PrintLinesAt).
struct PlacedText {
  int column;
  std::string_view text;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  // Blank screen in the current colours, cursor at row 1, column 1. The
  // display is told before the grid is cleared (the screen log writes a frame).
  void ClearScreen();
  // The next output starts at (row, column), both from 1; values outside the
  // screen are clamped to it.
  void Locate(int row, int column);
  // Colours for the cells written from now on and for the next ClearScreen.
  void SetColor(int foreground, int background);

  // The text from the cursor on, overwriting (the rest of the row stays); a
  // text longer than the rest of the row goes on at column 1 of the next row.
  // Then the cursor goes to column 1 of the next row, the screen moving up one
  // row when that passes row 25. A text that ends exactly at column 80 moves
  // the cursor down once, with no extra empty row. An empty text makes an
  // empty line.
  void PrintLine(std::string_view text);
  // PrintLine of each text in turn, the display told once at the end.
  void PrintLines(std::span<const std::string_view> texts);
  // For each text in turn Locate(row, column), then PrintLine(text), the
  // display told once at the end: the pieces of one row of a table.
  void PrintLinesAt(int row, std::span<const PlacedText> texts);

  // The text from the cursor on, without ending the line (echo of typed keys).
  // The cursor may stand just past column 80 until the next byte is written.
  void PrintText(std::string_view text);
  // Ends the line: cursor to column 1 of the next row, scrolling at the bottom.
  void NewLine();
  // Moves the cursor one column back (not past column 1) and blanks that cell.
  void Backspace();

  Cell At(int row, int column) const {
    const int p = Physical(row);
    return Cell{chars_[p][column - 1], mixed_[p] ? attrs_[p][column - 1] : row_attr_[p]};
  }
  // The 80 bytes of a row, trailing blanks included, valid until the next
  // change of the screen.
  const std::uint8_t* RowBytes(int row) const { return chars_[Physical(row)].data(); }
  // Every cell of the row past this column (0 to 80) holds a blank: what a
  // reader of the row need not look at.
  int RowExtent(int row) const { return extent_[Physical(row)]; }
  // Calls visit(bytes, extent) for each row from row 1 down: its 80 bytes
  // and its RowExtent, as a reader of every row wants them.
  template <typename Visit>
  void VisitRows(Visit&& visit) const {
    int p = top_;
    for (int row = 1; row <= kRows; ++row) {
      visit(chars_[p].data(), static_cast<int>(extent_[p]));
      p = p + 1 == kRows ? 0 : p + 1;
    }
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  std::uint8_t Attribute() const { return attr_; }
  // Goes up by one at every change of the grid or the cursor.
  std::uint64_t Version() const { return version_; }

  // The display that shows this screen; may be null (a test's virtual screen).
  void SetDisplay(Display* display) { display_ = display; }
  Display* display() const { return display_; }
  // Brings the display up to date now: called before every key wait, every
  // pause and at exit.
  void Sync();

 private:
  void Changed();
  // Where row `row` (from 1) of the screen is held: the rows are a ring, so
  // scrolling moves no row, it only moves the top.
  int Physical(int row) const {
    const int p = top_ + row - 1;
    return p >= kRows ? p - kRows : p;
  }
  void ScrollUp();
  void LineEnd();
  void WriteRun(std::string_view text);
  // `count` bytes of `text` into plane row `physical` from column index
  // `first` (from 0) on, in the current colours; they fit in the row.
  void PutCells(int physical, int first, const char* text, size_t count);
  // Gives the cells [first, first + count) of a plane row the current colours.
  void ColourCells(int physical, int first, size_t count);
  void BlankRow(int physical);
  void BlankAll();

  // The characters and the attributes of the cells, in two planes. A plane
  // row whose cells all have one attribute holds it in row_attr_ alone (its
  // row of attrs_ is not read then); only a row of several colours, mixed_,
  // has its cells' attributes in attrs_.
  std::array<std::array<std::uint8_t, kCols>, kRows> chars_{};
  std::array<std::array<std::uint8_t, kCols>, kRows> attrs_{};
  std::array<std::uint8_t, kRows> row_attr_{};
  std::array<bool, kRows> mixed_{};
  // Every row is in the current colours alone (since the last clear, no
  // other colours were set): writing needs no look at any row's colours.
  bool one_colour_ = true;
  // For each plane row: the column past which it holds only blanks.
  std::array<std::uint8_t, kRows> extent_{};
  int top_ = 0;  // the plane row that holds screen row 1
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attr_ = 0x07;
  std::uint64_t version_ = 0;
  Display* display_ = nullptr;
};

}  // namespace rt
