#include "runtime/display/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "runtime/testing/scratch_directory.h"
#include "runtime/testing/virtual_terminal.h"
#include "runtime/text/cp437.h"

namespace rt {
namespace {

using testing::VirtualTerminal;

// Whether the screen holds a glyph in a cell a terminal of `view` has no
// room for.
bool CutOff(const Screen& screen, const TerminalView& view) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = r > view.rows ? 1 : view.columns + 1; c <= Screen::kCols; ++c) {
      if (screen.At(r, c).ch != ' ' && screen.At(r, c).ch != 0) return true;
    }
  }
  return false;
}

// What a terminal of `view` shows of the screen agrees with it: every cell
// that fits (light grey on black in the terminal's default colours, every
// cell so without colours), the notice on the last row when something of
// the screen is cut off (else the rows that fit drawn to the last), the
// cursor, and the colours in force. The terminal never scrolled nor saw a
// sequence it does not know.
void ExpectShows(const VirtualTerminal& terminal, const Screen& screen, const TerminalView& view = {}) {
  EXPECT_EQ(terminal.scrolls(), 0) << "the terminal scrolled";
  EXPECT_EQ(terminal.unknown(), std::vector<std::string>{});
  const bool notice = CutOff(screen, view);
  const int rows = notice ? std::min(Screen::kRows, view.rows - 1) : std::min(Screen::kRows, view.rows);
  const int columns = std::min(Screen::kCols, view.columns);
  auto shown_attr = [&](int attr) { return view.colours ? attr : 0x07; };
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      const Cell& cell = screen.At(r, c);
      ASSERT_EQ(terminal.Glyph(r, c), Cp437ToUtf8(cell.ch)) << "at " << r << "," << c;
      ASSERT_EQ(terminal.Attribute(r, c), shown_attr(cell.attr)) << "at " << r << "," << c;
    }
  }
  if (notice) {
    EXPECT_EQ(terminal.Row(rows + 1), std::string(kTooSmallNotice).substr(0, view.columns - 1));
  }
  for (int r = rows + (notice ? 2 : 1); r <= view.rows; ++r) EXPECT_EQ(terminal.Row(r), "") << "row " << r;
  EXPECT_EQ(terminal.cursor_row(), std::clamp(screen.CursorRow(), 1, std::max(rows, 1)));
  EXPECT_EQ(terminal.cursor_column(), std::min(screen.CursorColumn(), columns));
  EXPECT_EQ(terminal.attribute(), shown_attr(screen.Attribute()));
}

TEST(TerminalUpdateTest, WritesColoursAndGlyphsOfChangedCells) {
  struct Case {
    const char* name;
    int foreground, background;
    int row, column;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"white on blue", 7, 1, 1, 1, "A", "\x1b[0;37;44mA"},
      {"light grey on black needs no colours", 7, 0, 3, 5, "\xDB", "\x1b[3;5H\u2588"},
      {"yellow on red", 14, 4, 2, 1, "x", "\x1b[2;1H\x1b[0;93;41mx"},
      {"blue and bright red", 12, 1, 1, 1, "\xC9", "\x1b[0;91;44m\u2554"},
      {"blinking bright white on cyan", 31, 3, 1, 1, "z", "\x1b[0;97;46;5mz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen from;
    Screen to;
    to.SetColor(c.foreground, c.background);
    to.Locate(c.row, c.column);
    to.PrintText(c.text);
    EXPECT_EQ(TerminalUpdate(from, to, false), c.expected);
  }
}

TEST(TerminalUpdateTest, NothingChangedWritesNothingAndACursorMoveOnlyMoves) {
  Screen screen;
  screen.PrintLine("same");
  EXPECT_EQ(TerminalUpdate(screen, screen, false), "");
  Screen moved = screen;
  moved.Locate(10, 20);
  EXPECT_EQ(TerminalUpdate(screen, moved, false), "\x1b[10;20H");
}

TEST(TerminalUpdateTest, FullDrawClearsTheTerminalThenDrawsEveryCell) {
  Screen screen;
  screen.SetColor(7, 1);
  screen.ClearScreen();
  screen.PrintLine("\xC9\xCD\xBB");
  const std::string out = TerminalUpdate(Screen(), screen, true);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;37;44m\u2554\u2550\u2557", 0), 0u);
  VirtualTerminal terminal;
  terminal.Feed(out);
  ExpectShows(terminal, screen);
}

TEST(TerminalUpdateTest, TheLastCellIsFollowedByACursorMoveSoTheTerminalNeverScrolls) {
  Screen from;
  Screen to;
  to.Locate(25, 79);
  to.PrintText("YZ");  // the cursor waits just past column 80 of row 25
  for (bool full : {false, true}) {
    const std::string out = TerminalUpdate(from, to, full);
    const auto z = out.rfind('Z');
    ASSERT_NE(z, std::string::npos);
    EXPECT_EQ(out.substr(z + 1), "\x1b[25;80H") << "full " << full;
    VirtualTerminal terminal;
    terminal.Feed(TerminalUpdate(Screen(), from, true));
    terminal.Feed(out);
    ExpectShows(terminal, to);
    // Output that follows (the next draw) must not wrap either.
    Screen next = to;
    next.Locate(1, 1);
    next.PrintText("a");
    terminal.Feed(TerminalUpdate(to, next, false));
    ExpectShows(terminal, next);
  }
}

// Random screens through random steps, on terminals of several sizes, with
// and without colours: each update, applied to what the terminal shows,
// gives exactly the new screen, and never a byte outside the terminal.
TEST(TerminalUpdateTest, UpdatesReplayedOnATerminalShowTheScreen) {
  const TerminalView views[] = {
      {25, 80, true}, {24, 80, true}, {30, 120, true}, {20, 60, true},
      {40, 70, true}, {1, 10, true},  {25, 80, false}, {24, 80, false},
  };
  std::mt19937 random(437);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (const TerminalView& view : views) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(std::to_string(view.rows) + "x" + std::to_string(view.columns) +
                   (view.colours ? "" : " no colour") + ", run " + std::to_string(run));
      Screen shown;
      Screen screen;
      VirtualTerminal terminal(view.rows, view.columns);
      bool full = true;
      for (int step = 0; step < 15; ++step) {
        for (int edits = between(1, 6); edits > 0; --edits) {
          switch (between(0, 5)) {
            case 0: screen.SetColor(between(0, 31), between(0, 7)); break;
            case 1: screen.Locate(between(1, 25), between(1, 80)); break;
            case 2: screen.ClearScreen(); break;
            case 3: screen.PrintLine(std::string(between(0, 100), static_cast<char>(between(0, 255)))); break;
            default: {
              std::string text;
              for (int n = between(1, 90); n > 0; --n) text.push_back(static_cast<char>(between(0, 255)));
              screen.PrintText(text);
            }
          }
        }
        const std::string update = TerminalUpdate(shown, screen, full, view);
        if (!view.colours) {
          static const std::regex kColour("\x1b\\[(?!0m)[0-9;]*m");
          EXPECT_FALSE(std::regex_search(update, kColour)) << "colours drawn: " << ::testing::PrintToString(update);
        }
        terminal.Feed(update);
        full = step % 5 == 4;  // now and then the whole screen again, as after a resize
        shown = screen;
        ExpectShows(terminal, screen, view);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// On a terminal of 24 rows or 60 columns, the notice comes with the first
// glyph in a cell that does not fit and goes with the last: the row it
// stood on shows the screen again, colours and all. Each step is an update
// from the one before, or each a whole draw.
TEST(TerminalUpdateTest, TheNoticeStandsOnlyWhileSomethingIsCutOff) {
  struct Step {
    const char* name;
    int row, column;  // where the text goes (row 0: the screen is cleared)
    const char* text;
    bool cut_by_rows;     // the screen has text past row 24
    bool cut_by_columns;  // the screen has text past column 60
  };
  const Step steps[] = {
      {"a prompt on row 24", 24, 1, "Press the number of what you want to do.", false, false},
      {"a glyph on row 25", 25, 1, "x", true, false},
      {"row 25 blank again", 25, 1, " ", false, false},
      {"a glyph in column 70", 3, 70, "y", false, true},
      {"column 70 blank again", 3, 70, " ", false, false},
      {"a glyph on row 25 in column 75", 25, 75, "z", true, true},
      {"cleared", 0, 0, "", false, false},
  };
  for (const TerminalView view : {TerminalView{24, 80, true}, TerminalView{24, 80, false},
                                  TerminalView{25, 60, true}, TerminalView{24, 60, true}}) {
    for (const bool full : {false, true}) {
      SCOPED_TRACE(std::to_string(view.rows) + "x" + std::to_string(view.columns) +
                   (view.colours ? "" : " no colour") + (full ? ", whole draws" : ""));
      VirtualTerminal terminal(view.rows, view.columns);
      Screen shown;
      Screen screen;
      screen.SetColor(7, 1);
      screen.ClearScreen();
      for (int row = 1; row <= 23; ++row) screen.PrintLine("row " + std::to_string(row));
      terminal.Feed(TerminalUpdate(shown, screen, true, view));
      shown = screen;
      for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.row == 0) {
          screen.ClearScreen();
        } else {
          // Row 24 in colours of its own: shown again where the notice stood.
          screen.SetColor(step.row == 24 ? 14 : 7, step.row == 24 ? 4 : 1);
          screen.Locate(step.row, step.column);
          screen.PrintText(step.text);
          screen.Locate(24, 42);
        }
        const bool notice = (view.rows < 25 && step.cut_by_rows) || (view.columns < 80 && step.cut_by_columns);
        ASSERT_EQ(CutOff(screen, view), notice) << "the test's own reckoning";
        terminal.Feed(TerminalUpdate(shown, screen, full, view));
        shown = screen;
        ExpectShows(terminal, screen, view);
        EXPECT_EQ(terminal.Shows(std::string(kTooSmallNotice).substr(0, view.columns - 1)), notice);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// A gap of unchanged cells between two changes is rewritten when that is
// shorter than the cursor move over it (six bytes and more), colour changes
// counted.
TEST(TerminalUpdateTest, AShortGapIsRewrittenALongOneJumped) {
  struct Case {
    const char* name;
    int gap;            // unchanged cells between the two changed ones
    bool other_colour;  // the gap is in colours other than the changes
    std::string expected;
  };
  const Case cases[] = {
      {"one cell", 1, false, "\x1b[3;1HA.B"},
      {"five cells", 5, false, "\x1b[3;1HA.....B"},
      {"six cells cost the move", 6, false, "\x1b[3;1HA......B"},
      {"seven cells", 7, false, "\x1b[3;1HA\x1b[3;9HB"},
      {"colour changes count", 1, true, "\x1b[3;1HA\x1b[3;3HB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen from;
    from.Locate(3, 2);
    if (c.other_colour) from.SetColor(4, 0);
    from.PrintText(std::string(c.gap, '.'));
    from.SetColor(7, 0);
    from.Locate(1, 1);
    Screen to = from;
    to.Locate(3, 1);
    to.PrintText("A");
    to.Locate(3, c.gap + 2);
    to.PrintText("B");
    to.Locate(1, 1);
    const std::string out = TerminalUpdate(from, to, false);
    EXPECT_EQ(out, c.expected + "\x1b[1;1H");
    VirtualTerminal terminal;
    terminal.Feed(TerminalUpdate(Screen(), from, true));
    terminal.Feed(out);
    ExpectShows(terminal, to);
  }
}

TEST(TerminalUpdateTest, LeavingPutsTheCursorBelowTheTextAndTakesTheNoticeAway) {
  struct Case {
    const char* name;
    TerminalView view;
    int last_row;  // of the screen's text
    std::string expected;
  };
  const Case cases[] = {
      {"nothing shown", {25, 80, true}, 0, "\x1b[0m\x1b[?25h\x1b[1;1H"},
      {"text to row 7", {25, 80, true}, 7, "\x1b[0m\x1b[?25h\x1b[8;1H"},
      {"text on row 25", {25, 80, true}, 25, "\x1b[0m\x1b[?25h\x1b[25;1H\r\n"},
      {"a taller terminal", {30, 80, true}, 25, "\x1b[0m\x1b[?25h\x1b[26;1H"},
      {"24 rows, text to row 7: no notice", {24, 80, true}, 7, "\x1b[0m\x1b[?25h\x1b[8;1H"},
      {"24 rows, text on row 24: no notice", {24, 80, true}, 24, "\x1b[0m\x1b[?25h\x1b[24;1H\r\n"},
      {"24 rows, text on row 25", {24, 80, true}, 25, "\x1b[0m\x1b[?25h\x1b[24;1H\x1b[K\x1b[24;1H"},
      {"60 columns, text past them", {25, 60, true}, 7, "\x1b[0m\x1b[?25h\x1b[25;1H\x1b[K\x1b[8;1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    if (c.last_row > 0) {
      screen.Locate(c.last_row, c.view.columns < Screen::kCols ? 70 : 10);
      screen.PrintText("end");
    }
    screen.Locate(2, 2);
    EXPECT_EQ(TerminalLeave(screen, c.view), c.expected);
  }
}

// A Terminal writing into a file (input not a terminal: left alone).
class TerminalOnFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = open((scratch_.path() / "terminal").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override { close(fd_); }
  std::string Written() const {
    std::string all;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd_, buffer, sizeof buffer, at)) > 0; at += n) all.append(buffer, n);
    return all;
  }
  testing::ScratchDirectory scratch_{"terminal"};
  int fd_ = -1;
};

TEST_F(TerminalOnFileTest, ManyRepaintsEndWithTheLastScreenShownAtSync) {
  Terminal terminal(fd_, fd_);
  Screen screen;
  screen.SetDisplay(&terminal);
  screen.SetColor(7, 1);
  for (int i = 0; i < 900; ++i) {
    screen.ClearScreen();
    for (int row = 1; row <= 24; ++row) screen.PrintLine("screen " + std::to_string(i) + " row " + std::to_string(row));
  }
  screen.Sync();
  VirtualTerminal model;
  model.Feed(Written());
  ExpectShows(model, screen);
  EXPECT_EQ(terminal.bytes_written(), Written().size());
}

TEST_F(TerminalOnFileTest, FinishLeavesTheCursorBelowTheLastRowInDefaultColours) {
  struct Case {
    int last_row;
    std::string tail;
  };
  for (const Case& c : {Case{0, "\x1b[0m\x1b[?25h\x1b[1;1H"}, Case{7, "\x1b[0m\x1b[?25h\x1b[8;1H"},
                        Case{25, "\x1b[0m\x1b[?25h\x1b[25;1H\r\n"}}) {
    ASSERT_EQ(ftruncate(fd_, 0), 0);
    ASSERT_EQ(lseek(fd_, 0, SEEK_SET), 0);
    {
      Terminal terminal(fd_, fd_);
      Screen screen;
      screen.SetDisplay(&terminal);
      screen.SetColor(7, 1);
      screen.ClearScreen();
      if (c.last_row > 0) {
        screen.Locate(c.last_row, 10);
        screen.PrintText("end");
        screen.Locate(2, 2);
      }
      terminal.Finish(screen);
      const std::string out = Written();
      ASSERT_GE(out.size(), c.tail.size());
      EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << "last row " << c.last_row;
    }
    // The destructor after Finish adds nothing.
    const std::string out = Written();
    EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail);
  }
}

}  // namespace
}  // namespace rt
