#include "runtime/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/cp437.h"

namespace rt {
namespace {

// A small model of an ANSI terminal of 25 x 80 with deferred wrap (as xterm
// and the Linux console): enough to replay what TerminalUpdate writes and see
// what a real terminal would show.
class ModelTerminal {
 public:
  ModelTerminal() { Erase(); }

  void Feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = bytes[i];
      if (c == 0x1b) {
        i = Escape(bytes, i + 1);
      } else if (c == '\r') {
        column_ = 1;
        pending_ = false;
        ++i;
      } else if (c == '\n') {
        LineFeed();
        ++i;
      } else {
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Print(bytes.substr(i, length));
        i += length;
      }
    }
  }

  // Every cell, the cursor and the colours in force agree with the screen.
  void ExpectShows(const Screen& screen) const {
    EXPECT_FALSE(scrolled_) << "the terminal scrolled";
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kCols; ++c) {
        const Cell& cell = screen.At(r, c);
        ASSERT_EQ(glyph_[r - 1][c - 1], Cp437ToUtf8(cell.ch)) << "at " << r << "," << c;
        ASSERT_EQ(attr_[r - 1][c - 1], cell.attr) << "at " << r << "," << c;
      }
    }
    EXPECT_EQ(row_, screen.CursorRow());
    EXPECT_EQ(column_, std::min(screen.CursorColumn(), Screen::kCols));
    EXPECT_EQ(Attribute(), screen.Attribute());
  }

  bool scrolled() const { return scrolled_; }

 private:
  // ANSI colour numbers back to PC ones (red and blue swap, so do cyan and brown).
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

  int Attribute() const {
    if (fg_ < 0 || bg_ < 0) return -1;  // the terminal's own default colours
    return (blink_ ? 0x80 : 0) | bg_ << 4 | fg_;
  }

  void Erase() {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        glyph_[r][c] = " ";
        attr_[r][c] = Attribute();
      }
    }
  }

  void LineFeed() {
    pending_ = false;
    if (row_ == 25) {
      scrolled_ = true;
    } else {
      ++row_;
    }
  }

  void Print(const std::string& glyph) {
    if (pending_) {
      column_ = 1;
      LineFeed();
    }
    glyph_[row_ - 1][column_ - 1] = glyph;
    attr_[row_ - 1][column_ - 1] = Attribute();
    if (column_ == 80) {
      pending_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t Escape(const std::string& bytes, std::size_t i) {
    EXPECT_EQ(bytes[i], '[') << "only CSI sequences are written";
    ++i;
    bool private_mode = false;
    std::vector<int> params{0};
    bool given = false;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '?') {
        private_mode = true;
      } else if (c >= '0' && c <= '9') {
        params.back() = params.back() * 10 + (c - '0');
        given = true;
      } else if (c == ';') {
        params.push_back(0);
      } else {
        break;
      }
    }
    const char final_byte = bytes[i];
    if (private_mode) return i + 1;  // cursor visibility
    switch (final_byte) {
      case 'H':
        row_ = given || params.size() > 1 ? std::max(params[0], 1) : 1;
        column_ = params.size() > 1 ? std::max(params[1], 1) : 1;
        pending_ = false;
        break;
      case 'J':
        EXPECT_EQ(params[0], 2);
        Erase();
        break;
      case 'm':
        for (int p : params) {
          if (p == 0) {
            fg_ = bg_ = -1;
            blink_ = false;
          } else if (p == 5) {
            blink_ = true;
          } else if (p >= 30 && p <= 37) {
            fg_ = kPc[p - 30];
          } else if (p >= 90 && p <= 97) {
            fg_ = kPc[p - 90] + 8;
          } else if (p >= 40 && p <= 47) {
            bg_ = kPc[p - 40];
          } else {
            ADD_FAILURE() << "unexpected SGR " << p;
          }
        }
        break;
      default:
        ADD_FAILURE() << "unexpected escape final " << final_byte;
    }
    return i + 1;
  }

  std::string glyph_[25][80];
  int attr_[25][80];
  int row_ = 1, column_ = 1;
  bool pending_ = false;
  bool scrolled_ = false;
  int fg_ = -1, bg_ = -1;
  bool blink_ = false;
};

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
  ModelTerminal terminal;
  terminal.Feed(out);
  terminal.ExpectShows(screen);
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
    ModelTerminal terminal;
    terminal.Feed(TerminalUpdate(Screen(), from, true));
    terminal.Feed(out);
    terminal.ExpectShows(to);
    // Output that follows (the next draw) must not wrap either.
    Screen next = to;
    next.Locate(1, 1);
    next.PrintText("a");
    terminal.Feed(TerminalUpdate(to, next, false));
    terminal.ExpectShows(next);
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
    ModelTerminal terminal;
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
      terminal.ExpectShows(screen);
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
  ModelTerminal model;
  model.Feed(Written());
  model.ExpectShows(screen);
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
