#include "runtime/screen_log.h"

#include <cstdint>
#include <cstring>

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rt {

namespace {

constexpr std::uint64_t kBlanks = 0x2020202020202020u;

// The count of a row's bytes up to its last one that is not a blank,
// eight at a time.
int ShownLength(const char (&row)[Screen::kCols]) {
  int last = Screen::kCols;
  while (last >= 8) {
    std::uint64_t word;
    std::memcpy(&word, row + last - 8, sizeof word);
    if (word != kBlanks) break;
    last -= 8;
  }
  while (last > 0 && row[last - 1] == ' ') --last;
  return last;
}

// Appends the frame of `screen` to `frame`. Built from the cells, not from
// Screen::Text(), so that a 0x0A on the grid is its glyph and never a line
// end. A blank screen gives "\f\n" alone.
void AppendFrame(const Screen& screen, std::string& frame) {
  int empty_rows = 0;  // seen since the last row with text
  char row_bytes[Screen::kCols];
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::uint8_t* bytes = screen.RowBytes(row);
    // A zero byte is taken as the blank that is its glyph, so that trailing
    // zeros are trimmed like blanks and a row of bytes 0x20-0x7E (the
    // common case) is written as it stands.
    for (int column = 0; column < Screen::kCols; ++column) {
      const std::uint8_t byte = bytes[column];
      row_bytes[column] = static_cast<char>(byte == 0 ? ' ' : byte);
    }
    unsigned char outside = 0;  // a byte outside 0x20-0x7E seen
    for (int column = 0; column < Screen::kCols; ++column) {
      outside |= static_cast<std::uint8_t>(row_bytes[column] - 0x20) >= 0x5F;
    }
    const bool plain = outside == 0;
    const int last = ShownLength(row_bytes);
    if (last == 0) {
      ++empty_rows;
      continue;
    }
    frame.append(static_cast<size_t>(empty_rows), '\n');
    empty_rows = 0;
    if (plain) {
      frame.append(row_bytes, static_cast<size_t>(last));
    } else {
      for (int column = 0; column < last; ++column) {
        const auto byte = static_cast<std::uint8_t>(row_bytes[column]);
        if (byte >= 0x20 && byte <= 0x7E) {
          frame.push_back(static_cast<char>(byte));
        } else {
          frame += Cp437ToUtf8(byte);
        }
      }
    }
    frame.push_back('\n');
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

ScreenLog::~ScreenLog() { Flush(); }

void ScreenLog::Sync(const Screen& screen) {
  WriteFrame(screen);
  Flush();
}

void ScreenLog::Finish(const Screen& screen) {
  WriteFrame(screen);
  Flush();
}

void ScreenLog::WriteFrame(const Screen& screen) {
  frame_.clear();
  AppendFrame(screen, frame_);
  // Only a blank screen has no row in its frame.
  if (frame_.size() == 2) return;
  if (frame_ == last_frame_) return;
  pending_ += frame_;
  frame_.swap(last_frame_);
  if (pending_.size() >= kFlushBytes) Flush();
}

void ScreenLog::Flush() {
  if (pending_.empty()) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

}  // namespace rt
