#include "runtime/display/screen_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/screen.h"
#include "runtime/testing/scratch_directory.h"
#include "runtime/testing/screen_text.h"
#include "runtime/text/cp437.h"

namespace rt {
namespace {

// The frame read from every cell of the grid, with no knowledge of which
// rows were written: what the log must write.
std::string PlainFrame(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string bytes = testing::RowText(screen, row);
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

// The frame a new log writes for `screen`: empty for a blank screen, whose
// frame is never written.
std::string LoggedFrame(const Screen& screen) {
  std::ostringstream out;
  ScreenLog log(out);
  log.Sync(screen);
  return out.str();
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
    // Mostly printable rows, so that rows of every length take the common
    // path; others with one byte outside 0x20-0x7E somewhere.
    if (pick(0, 2) != 0) {
      for (char& c : text) c = c == '\0' || c == '\x01' || c == '\xDB' || c == '\x7F' ? 'p' : c;
    }
    const std::string_view piece = std::string_view(text).substr(0, static_cast<size_t>(pick(0, 40)));
    switch (pick(0, 11)) {
      case 0: screen.Locate(pick(1, 25), pick(1, 80)); break;
      case 1: screen.PrintText(text); break;
      case 2: screen.Backspace(); break;
      case 3:
        if (pick(0, 20) == 0) screen.ClearScreen();
        break;
      case 4: {
        const std::string_view lines[] = {piece, text, piece};
        screen.PrintLines(lines);
        break;
      }
      case 5: {
        const PlacedText placed[] = {{pick(1, 80), piece}, {pick(1, 80), piece}};
        screen.PrintLinesAt(pick(1, 25), placed);
        break;
      }
      case 6: screen.SetColor(pick(0, 31), pick(0, 7)); break;
      default: screen.PrintLine(piece); break;
    }
    const std::string plain = PlainFrame(screen);
    ASSERT_EQ(LoggedFrame(screen), plain == "\f\n" ? "" : plain) << "step " << step;
  }
}

// Takes what a stream is handed, one string for each flush.
class HandedBlocks : public std::streambuf {
 public:
  std::vector<std::string> blocks;

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    current_.append(bytes, static_cast<size_t>(count));
    return count;
  }
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) current_ += traits_type::to_char_type(ch);
    return traits_type::not_eof(ch);
  }
  int sync() override {
    if (!current_.empty()) blocks.push_back(current_);
    current_.clear();
    return 0;
  }

 private:
  std::string current_;
};

// The screen log's rules with whole strings: each frame made anew, the
// last one kept as a copy, the block a string handed on whole.
class PlainLog : public Display {
 public:
  std::vector<std::string> blocks;
  void BeforeClear(const Screen& screen) override { Write(screen); }
  void Sync(const Screen& screen) override {
    Write(screen);
    HandOn();
  }
  void Finish(const Screen& screen) override { Sync(screen); }
  void HandOn() {
    if (!pending_.empty()) blocks.push_back(pending_);
    pending_.clear();
  }

 private:
  void Write(const Screen& screen) {
    const std::string frame = PlainFrame(screen);
    if (frame == "\f\n" || frame == last_) return;
    if (pending_.size() + frame.size() > 32 * 1024) HandOn();
    pending_ += frame;
    last_ = frame;
  }
  std::string pending_, last_;
};

TEST(ScreenLogTest, HandsOnTheFramesAndBlocksOfThePlainLog) {
  // Screens of every size up to rows of three-byte glyphs, cleared, synced,
  // repeated and finished at random, so that frames fall on every side of
  // the block's end.
  std::mt19937 random(0x10c5);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  HandedBlocks handed;
  std::ostream out(&handed);
  PlainLog plain;
  {
    ScreenLog log(out);
    Screen screens[2];
    screens[0].SetDisplay(&log);
    screens[1].SetDisplay(&plain);
    for (int step = 0; step < 20000; ++step) {
      // Waits are rare, so that most blocks end by filling up.
      const int op = pick(0, 199);
      const int rows = pick(0, 30);
      const char fill = pick(0, 3) == 0 ? '\xDB' : static_cast<char>(pick('a', 'z'));
      const std::string text(static_cast<size_t>(pick(0, 80)), fill);
      for (Screen& screen : screens) {
        if (op < 100) {
          for (int r = 0; r < rows; ++r) screen.PrintLine(text);
        } else if (op < 196) {
          screen.ClearScreen();
        } else if (op < 199) {
          screen.Sync();
        } else {
          screen.display()->Finish(screen);
        }
      }
      if (op >= 196) {
        ASSERT_EQ(handed.blocks, plain.blocks) << "step " << step;
      }
    }
  }  // the log goes out of scope: the rest is handed on
  plain.HandOn();
  EXPECT_EQ(handed.blocks, plain.blocks);
  EXPECT_GT(handed.blocks.size(), 100u);
}

TEST(ScreenLogTest, FrameIsTheTrimmedRowsThenAFormFeedLine) {
  Screen screen;
  screen.PrintLine("Hello   ");
  screen.Locate(3, 4);
  screen.PrintLine("X");
  EXPECT_EQ(LoggedFrame(screen), "Hello\n\n   X\n\f\n");
}

TEST(ScreenLogTest, BytesOutsidePrintableAsciiAreTheirGlyphs) {
  Screen screen;
  // 0x0A on the grid is a glyph, never a line end; 0x00 shows as a blank.
  screen.PrintLine(std::string("\x01\x80\xDB\xFF\x0A", 5));
  screen.PrintLine(std::string("a\0b\0\0", 5));
  EXPECT_EQ(LoggedFrame(screen), "\u263A\u00C7\u2588\u00A0\u25D9\na b\n\f\n");
}

TEST(ScreenLogTest, FullRowsOfWideGlyphsAreWrittenWhole) {
  // 80 glyphs of three UTF-8 bytes each: the longest row a frame can hold.
  Screen screen;
  screen.PrintLine(std::string(80, '\xDB'));
  screen.PrintLine(std::string(79, '\x01') + "z");
  std::string wide, faces;
  for (int i = 0; i < 80; ++i) wide += "\u2588";
  for (int i = 0; i < 79; ++i) faces += "\u263A";
  EXPECT_EQ(LoggedFrame(screen), wide + "\n" + faces + "z\n\f\n");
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
  const testing::ScratchDirectory scratch("screen-log");
  const std::filesystem::path path = scratch.path() / "screen.log";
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
