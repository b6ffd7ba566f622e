#include "runtime/screen_log.h"

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rt {

std::string ScreenLog::FrameOf(const Screen& screen) {
  // Built from the cells, not from Screen::Text(), so that a 0x0A on the grid
  // is its glyph and never a line end.
  std::string frame;
  std::string pending;  // the empty rows seen since the last row with text
  for (int row = 1; row <= Screen::kRows; ++row) {
    int last = Screen::kCols;
    while (last > 0 && (screen.At(row, last).ch == ' ' || screen.At(row, last).ch == 0)) --last;
    if (last == 0) {
      pending += '\n';
      continue;
    }
    frame += pending;
    pending.clear();
    for (int column = 1; column <= last; ++column) {
      const std::uint8_t byte = screen.At(row, column).ch;
      if (byte >= 0x20 && byte <= 0x7E) {
        frame.push_back(static_cast<char>(byte));
      } else {
        frame += Cp437ToUtf8(byte);
      }
    }
    frame += '\n';
  }
  frame += "\f\n";
  return frame;
}

void ScreenLog::Finish(const Screen& screen) { WriteFrame(screen); }

void ScreenLog::WriteFrame(const Screen& screen) {
  if (screen.IsBlank()) return;
  std::string frame = FrameOf(screen);
  if (frame == last_frame_) return;
  out_ << frame;
  out_.flush();
  last_frame_ = std::move(frame);
}

}  // namespace rt
