#include "runtime/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/testing/virtual_terminal.h"

namespace rt {
namespace {

using testing::VirtualTerminal;

// Every cell, the cursor and the colours in force of the terminal agree with
// the screen, where the terminal's default colours stand for light grey on
// black, and the terminal never scrolled nor saw a sequence it does not know.
void ExpectShows(const VirtualTerminal& terminal, const Screen& screen) {
  EXPECT_EQ(terminal.scrolls(), 0) << "the terminal scrolled";
  EXPECT_EQ(terminal.unknown(), std::vector<std::string>{});
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      ASSERT_EQ(terminal.Glyph(r, c), Cp437ToUtf8(cell.ch)) << "at " << r << "," << c;
      ASSERT_EQ(terminal.Attribute(r, c), cell.attr) << "at " << r << "," << c;
    }
  }
  EXPECT_EQ(terminal.cursor_row(), screen.CursorRow());
  EXPECT_EQ(terminal.cursor_column(), std::min(screen.CursorColumn(), Screen::kCols));
  EXPECT_EQ(terminal.attribute(), screen.Attribute());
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

// Random screens through random steps: each update, applied to what the
// terminal shows, gives exactly the new screen.
TEST(TerminalUpdateTest, UpdatesReplayedOnATerminalShowTheScreen) {
  std::mt19937 random(437);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Screen shown;
    Screen screen;
    VirtualTerminal terminal;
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
      terminal.Feed(TerminalUpdate(shown, screen, full));
      full = false;
      shown = screen;
      ExpectShows(terminal, screen);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// A Terminal writing into a file (input not a terminal: left alone).
class TerminalOnFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = mkstemp(path_);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    close(fd_);
    unlink(path_);
  }
  std::string Written() const {
    std::string all;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd_, buffer, sizeof buffer, at)) > 0; at += n) all.append(buffer, n);
    return all;
  }
  char path_[32] = "/tmp/terminal-test-XXXXXX";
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
