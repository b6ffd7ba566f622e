#pragma once
// A small terminal of the tests' own: what a user would see after the bytes
// a program wrote. It knows cursor moves (CUP, CUU/CUD/CUF/CUB), erases (ED,
// EL), SGR colours (recorded per cell as PC attributes, the terminal's
// default colours standing for light grey on black, 0x07), cursor
// visibility, text as UTF-8 with deferred autowrap, CR, LF, BS and TAB, and
// scrolling at the bottom row. Anything else is recorded in unknown(), so
// that a test can insist it saw nothing it does not understand.
//
// Bytes may come in pieces: a sequence cut at the end of one Feed is taken
// whole with the next.

#include <string>
#include <string_view>
#include <vector>

namespace rt::testing {

class VirtualTerminal {
 public:
  explicit VirtualTerminal(int rows = 25, int columns = 80);

  void Feed(std::string_view bytes);
  // A new window size: what was shown stays at the top left, cut to fit.
  void Resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Row r (from 1) as text, trailing blanks removed.
  std::string Row(int row) const;
  // Every row, each ended by "\n" (trailing blanks removed).
  std::string Text() const;
  // Whether some row holds `text`.
  bool Shows(std::string_view text) const;
  // The row (from 1) that holds `text`, 0 when none.
  int RowOf(std::string_view text) const;
  const std::string& Glyph(int row, int column) const { return cells_[Index(row, column)].glyph; }
  int Attribute(int row, int column) const { return cells_[Index(row, column)].attr; }

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The colours in force, as a PC attribute.
  int attribute() const;
  // Lines scrolled off the top so far.
  int scrolls() const { return scrolls_; }
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  struct Cell {
    std::string glyph = " ";
    int attr = 0x07;
  };
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }
  // Length of the complete sequence or character at `at`, 0 when cut.
  std::size_t Take(std::string_view bytes, std::size_t at);
  void Csi(std::string_view body);
  void Sgr(const std::vector<int>& params);
  void Print(std::string glyph);
  void LineFeed();
  void Erase(int from_row, int from_column, int to_row, int to_column);

  int rows_, columns_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  bool pending_wrap_ = false;
  bool cursor_visible_ = true;
  int fg_ = 7, bg_ = 0;
  bool blink_ = false;
  int scrolls_ = 0;
  std::string partial_;
  std::vector<std::string> unknown_;
};

}  // namespace rt::testing
