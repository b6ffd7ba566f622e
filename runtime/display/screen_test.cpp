#include "runtime/display/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/testing/screen_text.h"

namespace rt {
namespace {

// The text of one row without its trailing blanks.
std::string Row(const Screen& screen, int row) {
  std::string text = testing::RowText(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ScreenTest, PrintingOverwritesFromTheCursorAndKeepsTheRestOfTheRow) {
  Screen screen;
  screen.Locate(3, 5);
  screen.PrintLine("ABCDEFGH");
  screen.Locate(3, 7);
  screen.PrintLine("xy");
  EXPECT_EQ(Row(screen, 3), "    ABxyEFGH");
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenTest, LineEndsWrapAndScroll) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    int cursor_row;
    std::vector<std::pair<int, std::string>> rows;  // expected rows (row, text)
  };
  const std::string eighty(80, 'a');
  const std::vector<Case> cases = {
      {"longer text goes on at column 1", 2, 79, "abcd", 4, {{2, std::string(78, ' ') + "ab"}, {3, "cd"}, {4, ""}}},
      {"ending at column 80 moves down once", 5, 1, eighty, 6, {{5, eighty}, {6, ""}}},
      {"ending at column 80 from mid-row", 7, 71, "0123456789", 8,
       {{7, std::string(70, ' ') + "0123456789"}, {8, ""}}},
      {"empty text is an empty line", 9, 4, "", 10, {{9, ""}}},
      {"80 columns on the last row scroll once", 25, 1, eighty, 25, {{24, eighty}, {25, ""}}},
      {"wrap on the last row scrolls twice", 25, 75, "0123456789", 25,
       {{23, std::string(74, ' ') + "012345"}, {24, "6789"}, {25, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    screen.Locate(c.row, c.column);
    screen.PrintLine(c.text);
    EXPECT_EQ(screen.CursorRow(), c.cursor_row);
    EXPECT_EQ(screen.CursorColumn(), 1);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(screen, row), text) << "row " << row;
  }
}

TEST(ScreenTest, ScrollingMovesRowsUpAndBlanksTheBottomInTheCurrentColours) {
  Screen screen;
  for (int i = 1; i <= 24; ++i) screen.PrintLine("L" + std::to_string(i));
  screen.SetColor(7, 1);
  screen.PrintLine("L25");  // passes row 25: everything moves up one
  EXPECT_EQ(Row(screen, 1), "L2");
  EXPECT_EQ(Row(screen, 24), "L25");
  EXPECT_EQ(Row(screen, 25), "");
  EXPECT_EQ(screen.CursorRow(), 25);
  for (int column = 1; column <= Screen::kCols; ++column) {
    ASSERT_EQ(screen.At(25, column), (Cell{' ', 0x17})) << "column " << column;
  }
  EXPECT_EQ(screen.At(24, 1).attr, 0x17);  // written after SetColor
  EXPECT_EQ(screen.At(23, 1).attr, 0x07);  // written before
}

TEST(ScreenTest, RowsStayInOrderThroughManyScrolls) {
  // 60 lines scroll the screen 36 times: past every row more than once.
  Screen screen;
  for (int i = 1; i <= 60; ++i) screen.PrintLine("L" + std::to_string(i));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(screen, row), "L" + std::to_string(36 + row));
  EXPECT_EQ(Row(screen, 25), "");
  // Placing, wrapping, erasing and clearing work on the rows as shown.
  screen.Locate(3, 79);
  screen.PrintText("abc");
  EXPECT_EQ(Row(screen, 3), "L39" + std::string(75, ' ') + "ab");
  EXPECT_EQ(Row(screen, 4), "c40");
  screen.Backspace();
  EXPECT_EQ(Row(screen, 4), " 40");
  screen.ClearScreen();
  screen.PrintLine("top");
  EXPECT_EQ(testing::ScreenText(screen), "top\n");
  EXPECT_EQ(testing::RowText(screen, 1).substr(0, 4), "top ");
}

TEST(ScreenTest, ClearScreenUsesTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.Locate(10, 10);
  screen.PrintLine("text");
  screen.SetColor(7, 1);
  screen.ClearScreen();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kCols; ++column) {
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 0x17})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(testing::IsBlank(screen));
}

TEST(ScreenTest, SetColorGivesPcAttributes) {
  struct Case {
    int foreground, background;
    std::uint8_t attr;
  };
  for (const Case& c : {Case{7, 1, 0x17}, Case{7, 0, 0x07}, Case{14, 4, 0x4E}, Case{31, 1, 0x9F}}) {
    Screen screen;
    screen.SetColor(c.foreground, c.background);
    EXPECT_EQ(screen.Attribute(), c.attr) << c.foreground << " on " << c.background;
  }
}

TEST(ScreenTest, LocateClampsToTheScreen) {
  Screen screen;
  screen.Locate(0, 99);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 80);
  screen.Locate(30, -3);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenTest, PrintTextWaitsPastColumn80AndBackspaceStopsAtColumn1) {
  Screen screen;
  screen.Locate(4, 79);
  screen.PrintText("ab");
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 81);
  screen.Backspace();
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.At(4, 80).ch, ' ');
  screen.PrintText("cd");  // the second byte wraps
  EXPECT_EQ(screen.At(4, 80).ch, 'c');
  EXPECT_EQ(screen.At(5, 1).ch, 'd');
  screen.Locate(6, 1);
  screen.PrintText("x");
  screen.Backspace();
  screen.Backspace();
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.At(5, 1).ch, 'd');
}

TEST(ScreenTest, TextDropsTrailingBlanksAndEmptyRowsAtTheEnd) {
  Screen screen;
  screen.PrintLine("one  ");
  screen.PrintLine("");
  screen.PrintLine("  three");
  EXPECT_EQ(testing::ScreenText(screen), "one\n\n  three\n");
  EXPECT_EQ(testing::ScreenText(Screen()), "");
}

// The screen cell by cell: each byte written on its own, every row moved
// on each scroll, every cell blanked on a clear. What the grid's ring, its
// one-colour rows, its extents and its batches of lines must come to.
class PlainScreen {
 public:
  PlainScreen() { ClearScreen(); }
  std::uint8_t attr = 0x07;
  int row = 1, column = 1;
  std::vector<std::vector<Cell>> cells;  // [row - 1][column - 1]

  void ClearScreen() {
    cells.assign(Screen::kRows, std::vector<Cell>(Screen::kCols, Cell{' ', attr}));
    row = column = 1;
  }
  void Locate(int r, int c) {
    row = std::clamp(r, 1, Screen::kRows);
    column = std::clamp(c, 1, Screen::kCols);
  }
  void PrintText(std::string_view text) {
    for (const char ch : text) {
      if (column > Screen::kCols) {
        column = 1;
        Down();
      }
      cells[row - 1][column - 1] = Cell{static_cast<std::uint8_t>(ch), attr};
      ++column;
    }
  }
  void PrintLine(std::string_view text) {
    PrintText(text);
    column = 1;
    Down();
  }
  void Backspace() {
    if (column <= 1) return;
    --column;
    cells[row - 1][column - 1] = Cell{' ', attr};
  }

 private:
  void Down() {
    if (++row <= Screen::kRows) return;
    cells.erase(cells.begin());
    cells.emplace_back(Screen::kCols, Cell{' ', attr});
    row = Screen::kRows;
  }
};

TEST(ScreenTest, EveryWayOfWritingEndsAsTheCellByCellScreen) {
  // Random writing in several colours: texts of every length around the
  // row's 80 columns, zero bytes and blanks among them, batches of lines
  // and rows of placed texts (columns outside the screen too), erasing,
  // clearing and scrolling past every row many times.
  std::mt19937 random(0x5c7ee9);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int lengths[] = {0, 1, 2, 40, 79, 80, 81, 159, 160, 161, 250};
  const auto text = [&] {
    const int length = pick(0, 2) == 0 ? pick(0, 100) : lengths[pick(0, 10)];
    std::string bytes(static_cast<size_t>(length), ' ');
    for (char& c : bytes) {
      const int kind = pick(0, 9);
      c = kind == 0 ? ' ' : kind == 1 ? '\0' : static_cast<char>(pick(0x21, 0xFE));
    }
    return bytes;
  };
  const std::pair<int, int> colours[] = {{7, 0}, {7, 1}, {14, 4}, {31, 1}};
  Screen screen;
  PlainScreen plain;
  for (int step = 0; step < 6000; ++step) {
    const int op = pick(0, 11);
    if (op == 0) {
      const int r = pick(-1, 27), c = pick(-1, 82);
      screen.Locate(r, c);
      plain.Locate(r, c);
    } else if (op == 1) {
      const auto [foreground, background] = colours[pick(0, 3)];
      screen.SetColor(foreground, background);
      plain.attr = screen.Attribute();
    } else if (op == 2 && pick(0, 5) == 0) {
      screen.ClearScreen();
      plain.ClearScreen();
    } else if (op == 3) {
      screen.Backspace();
      plain.Backspace();
    } else if (op == 4) {
      const std::string bytes = text();
      screen.PrintText(bytes);
      plain.PrintText(bytes);
    } else if (op == 5) {
      // A batch of texts, each printed as one line.
      std::vector<std::string> lines(static_cast<size_t>(pick(0, 40)));
      for (std::string& line : lines) line = text();
      const std::vector<std::string_view> views(lines.begin(), lines.end());
      screen.PrintLines(views);
      for (const std::string& line : lines) plain.PrintLine(line);
    } else if (op == 6) {
      const int r = pick(-1, 27);
      std::vector<std::string> texts(static_cast<size_t>(pick(0, 7)));
      std::vector<PlacedText> placed;
      for (std::string& t : texts) {
        t = text();
        placed.push_back({pick(-2, 83), t});
      }
      screen.PrintLinesAt(r, placed);
      for (const PlacedText& p : placed) {
        plain.Locate(r, p.column);
        plain.PrintLine(p.text);
      }
    } else {
      const std::string bytes = text();
      screen.PrintLine(bytes);
      plain.PrintLine(bytes);
    }
    ASSERT_EQ(screen.CursorRow(), plain.row) << "step " << step;
    ASSERT_EQ(screen.CursorColumn(), plain.column) << "step " << step;
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kCols; ++c) {
        ASSERT_EQ(screen.At(r, c), plain.cells[r - 1][c - 1]) << "step " << step << " at " << r
                                                              << "," << c;
        // What readers of the row skip holds blanks.
        if (c > screen.RowExtent(r)) {
          ASSERT_EQ(screen.RowBytes(r)[c - 1], ' ');
        }
      }
    }
  }
}

TEST(ScreenTest, PiecesOfEveryLengthAtEveryColumnWriteOnlyTheirCells) {
  // A piece of every length from every column, over rows already full,
  // changes its own cells alone (and wraps to the next row past column 80).
  const std::string full(Screen::kCols, '.');
  std::string text(Screen::kCols + 1, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
  for (int column = 1; column <= Screen::kCols; ++column) {
    for (size_t length = 0; length <= text.size(); ++length) {
      Screen screen;
      PlainScreen plain;
      for (int row : {3, 4}) {
        screen.Locate(row, 1);
        screen.PrintText(full);
        plain.Locate(row, 1);
        plain.PrintText(full);
      }
      screen.Locate(3, column);
      screen.PrintText(std::string_view(text).substr(0, length));
      plain.Locate(3, column);
      plain.PrintText(std::string_view(text).substr(0, length));
      for (int r : {3, 4}) {
        for (int c = 1; c <= Screen::kCols; ++c) {
          ASSERT_EQ(screen.At(r, c), plain.cells[r - 1][c - 1])
              << length << " bytes from column " << column << ", at " << r << "," << c;
        }
      }
    }
  }
}

// Records what a display is told, with the screen text at that moment.
class RecordingDisplay : public Display {
 public:
  void Changed(const Screen&) override { ++changes; }
  void BeforeClear(const Screen& screen) override { events.push_back("clear:" + testing::ScreenText(screen)); }
  void Sync(const Screen& screen) override { events.push_back("sync:" + testing::ScreenText(screen)); }
  int changes = 0;
  std::vector<std::string> events;
};

TEST(ScreenTest, PrintLinesEndsAsPrintLineOneByOne) {
  // Batches of lines of every length around the row's 80 columns, from
  // cursors at column 1 and elsewhere (one waiting past column 80), over
  // rows already written: the cells, the colours, the extents and the
  // cursor must end the same both ways.
  std::mt19937 random(1208);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int lengths[] = {0, 1, 42, 79, 80, 81, 159, 160, 161, 228, 400, 2100};
  for (int round = 0; round < 3000; ++round) {
    Screen one_by_one, batched;
    for (Screen* screen : {&one_by_one, &batched}) screen->SetColor(7, 1);
    const int before = pick(0, 30);
    for (int i = 0; i < before; ++i) {
      const std::string text(static_cast<size_t>(pick(0, 100)), static_cast<char>('a' + i % 26));
      for (Screen* screen : {&one_by_one, &batched}) screen->PrintLine(text);
    }
    const int start = pick(0, 2);
    const int row = pick(1, 25), column = pick(1, 80);
    const int colour = pick(0, 1) == 0 ? 7 : 14;
    for (Screen* screen : {&one_by_one, &batched}) {
      screen->SetColor(colour, 0);
      if (start == 1) screen->Locate(row, column);
      if (start == 2) screen->PrintText(std::string(80, '#'));  // waiting past column 80
    }
    // Every third batch of lines that each fit in a row (the food screen's kind).
    const bool one_row_each = round % 3 == 0;
    std::vector<std::string> lines(static_cast<size_t>(pick(0, 45)));
    for (size_t i = 0; i < lines.size(); ++i) {
      const int length = one_row_each ? std::max(0, lengths[pick(0, 4)] - pick(0, 1))
                         : pick(0, 3) == 0 ? pick(0, 250)
                                           : lengths[pick(0, 11)];
      lines[i] = std::string(static_cast<size_t>(length), static_cast<char>('A' + i % 26));
      if (length > 0) lines[i][0] = static_cast<char>('0' + i % 10);
    }
    for (const std::string& line : lines) one_by_one.PrintLine(line);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    batched.PrintLines(views);
    ASSERT_EQ(batched.CursorRow(), one_by_one.CursorRow()) << round;
    ASSERT_EQ(batched.CursorColumn(), one_by_one.CursorColumn()) << round;
    for (int r = 1; r <= Screen::kRows; ++r) {
      ASSERT_EQ(batched.RowExtent(r), one_by_one.RowExtent(r)) << round << " row " << r;
      for (int c = 1; c <= Screen::kCols; ++c) {
        ASSERT_EQ(batched.At(r, c), one_by_one.At(r, c)) << round << " at " << r << "," << c;
      }
    }
  }
}

TEST(ScreenTest, TellsItsDisplayBeforeClearingAfterChangesAndOnSync) {
  Screen screen;
  RecordingDisplay display;
  screen.SetDisplay(&display);
  const auto version = screen.Version();
  screen.PrintLine("old");
  EXPECT_GT(display.changes, 0);
  EXPECT_GT(screen.Version(), version);
  screen.ClearScreen();
  screen.PrintLine("new");
  screen.Sync();
  EXPECT_EQ(display.events, (std::vector<std::string>{"clear:old\n", "sync:new\n"}));
}

}  // namespace
}  // namespace rt
