#include "runtime/screen_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "runtime/screen.h"

namespace rt {
namespace {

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
