#include "runtime/screen_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rt {
namespace {

// The frame read from every cell of the grid, with no knowledge of which
// rows were written: what FrameOf must give.
std::string PlainFrame(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string bytes = screen.RowText(row);
    for (char& c : bytes) {
      if (c == '\0') c = ' ';
    }
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    std::string shown;
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      shown += byte >= 0x20 && byte <= 0x7E ? std::string(1, c) : Cp437ToUtf8(byte);
    }
    rows.push_back(shown);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string frame;
  for (const std::string& row : rows) frame += row + "\n";
  return frame + "\f\n";
}

TEST(ScreenLogTest, FramesAreWhatEveryCellShows) {
  // Random writing, overwriting, scrolling, erasing and clearing, with
  // blanks, zero bytes and glyphs among the text.
  std::mt19937 random(0x5c4ee7);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  static const char kBytes[] = {'a', 'Z', ' ', ' ', ' ', '\0', '\x01', '\xDB', '~', '\x7F'};
  Screen screen;
  for (int step = 0; step < 20000; ++step) {
    std::string text(static_cast<size_t>(pick(0, 100)), ' ');
    for (char& c : text) c = kBytes[pick(0, sizeof kBytes - 1)];
    switch (pick(0, 9)) {
      case 0: screen.Locate(pick(1, 25), pick(1, 80)); break;
      case 1: screen.PrintText(text); break;
      case 2: screen.Backspace(); break;
      case 3:
        if (pick(0, 20) == 0) screen.ClearScreen();
        break;
      default: screen.PrintLine(text.substr(0, static_cast<size_t>(pick(0, 40)))); break;
    }
    ASSERT_EQ(ScreenLog::FrameOf(screen), PlainFrame(screen)) << "step " << step;
  }
}

TEST(ScreenLogTest, FrameIsTheTrimmedRowsThenAFormFeedLine) {
  Screen screen;
  screen.PrintLine("Hello   ");
  screen.Locate(3, 4);
  screen.PrintLine("X");
  EXPECT_EQ(ScreenLog::FrameOf(screen), "Hello\n\n   X\n\f\n");
}

TEST(ScreenLogTest, BytesOutsidePrintableAsciiAreTheirGlyphs) {
  Screen screen;
  // 0x0A on the grid is a glyph, never a line end; 0x00 shows as a blank.
  screen.PrintLine(std::string("\x01\x80\xDB\xFF\x0A", 5));
  screen.PrintLine(std::string("a\0b\0\0", 5));
  EXPECT_EQ(ScreenLog::FrameOf(screen), "\u263A\u00C7\u2588\u00A0\u25D9\na b\n\f\n");
}

TEST(ScreenLogTest, FullRowsOfWideGlyphsAreWrittenWhole) {
  // 80 glyphs of three UTF-8 bytes each: the longest row a frame can hold.
  Screen screen;
  screen.PrintLine(std::string(80, '\xDB'));
  screen.PrintLine(std::string(79, '\x01') + "z");
  std::string wide, faces;
  for (int i = 0; i < 80; ++i) wide += "\u2588";
  for (int i = 0; i < 79; ++i) faces += "\u263A";
  EXPECT_EQ(ScreenLog::FrameOf(screen), wide + "\n" + faces + "z\n\f\n");
}

TEST(ScreenLogTest, FramesAtClearSyncAndFinishSkippingBlankAndUnchanged) {
  std::ostringstream out;
  ScreenLog log(out);
  Screen screen;
  screen.SetDisplay(&log);

  screen.Sync();          // blank: nothing
  screen.PrintLine("A");
  screen.Sync();          // frame A
  screen.Sync();          // unchanged: nothing
  screen.ClearScreen();   // still A on the grid: nothing
  screen.ClearScreen();   // blank: nothing
  screen.SetColor(7, 1);
  screen.PrintLine("A");
  screen.Sync();          // only the colours differ: nothing
  screen.PrintLine("B");
  screen.ClearScreen();   // frame A B
  screen.PrintLine("A");
  log.Finish(screen);     // A again, but not the last frame written: frame A
  log.Finish(screen);     // nothing
  EXPECT_EQ(out.str(), "A\n\f\nA\nB\n\f\nA\n\f\n");
}

TEST(ScreenLogTest, EachFrameReachesTheFileAtOnce) {
  char path[] = "/tmp/screen-log-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    std::ofstream file(path, std::ios::binary);
    ScreenLog log(file);
    Screen screen;
    screen.SetDisplay(&log);
    screen.PrintLine("menu");
    screen.Sync();
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, "menu\n\f\n");
  }
  unlink(path);
}

TEST(ScreenLogTest, FramesOfClearedScreensAreHandedOnInBlocks) {
  // Frames of a run that never waits reach the stream 32 KiB at a time, and
  // the rest at the end, all in order.
  std::ostringstream out;
  std::string expected;
  {
    ScreenLog log(out);
    Screen screen;
    screen.SetDisplay(&log);
    int frames = 0;
    while (out.str().empty()) {
      const std::string row = "frame " + std::to_string(++frames) + std::string(70, '.');
      screen.PrintLine(row);
      expected += row + "\n\f\n";
      screen.ClearScreen();
      ASSERT_LT(frames, 2000);
    }
    // The frames before the one that would have outgrown the block.
    EXPECT_GE(out.str().size(), 30u * 1024);
    EXPECT_LE(out.str().size(), 32u * 1024);
    EXPECT_TRUE(expected.starts_with(out.str()));
    EXPECT_LT(out.str().size(), expected.size());
    screen.PrintLine("last");
    expected += "last\n\f\n";
    screen.ClearScreen();
    EXPECT_LT(out.str().size(), expected.size());
  }  // the log goes out of scope: the rest is written
  EXPECT_TRUE(out.str() == expected);
}

}  // namespace
}  // namespace rt
