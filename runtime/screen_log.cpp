#include "runtime/screen_log.h"

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rt {

namespace {

bool ShowsBlank(std::uint8_t byte) { return byte == ' ' || byte == 0; }

// Appends the frame of `screen` to `frame`. Built from the cells, not from
// Screen::Text(), so that a 0x0A on the grid is its glyph and never a line
// end. A blank screen gives "\f\n" alone.
void AppendFrame(const Screen& screen, std::string& frame) {
  int empty_rows = 0;  // seen since the last row with text
  // A row's text: up to 80 glyphs of at most three UTF-8 bytes each.
  char line[Screen::kCols * 3 + 1];
  for (int row = 1; row <= Screen::kRows; ++row) {
    const Cell* cells = &screen.At(row, 1);
    int last = Screen::kCols;
    while (last > 0 && ShowsBlank(cells[last - 1].ch)) --last;
    if (last == 0) {
      ++empty_rows;
      continue;
    }
    frame.append(static_cast<size_t>(empty_rows), '\n');
    empty_rows = 0;
    size_t n = 0;
    for (int column = 0; column < last; ++column) {
      const std::uint8_t byte = cells[column].ch;
      if (byte >= 0x20 && byte <= 0x7E) {
        line[n++] = static_cast<char>(byte);
      } else {
        const std::string_view glyph = Cp437ToUtf8(byte);
        glyph.copy(line + n, glyph.size());
        n += glyph.size();
      }
    }
    line[n++] = '\n';
    frame.append(line, n);
  }
  frame += "\f\n";
}

}  // namespace

std::string ScreenLog::FrameOf(const Screen& screen) {
  std::string frame;
  frame.reserve(1024);
  AppendFrame(screen, frame);
  return frame;
}

void ScreenLog::Finish(const Screen& screen) { WriteFrame(screen); }

void ScreenLog::WriteFrame(const Screen& screen) {
  std::string frame;
  frame.reserve(last_frame_.size() + 256);
  AppendFrame(screen, frame);
  // Only a blank screen has no row in its frame.
  if (frame.size() == 2) return;
  if (frame == last_frame_) return;
  out_ << frame;
  out_.flush();
  last_frame_ = std::move(frame);
}

}  // namespace rt
