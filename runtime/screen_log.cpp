#include "runtime/screen_log.h"

#include <cstdint>
#include <cstring>

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rt {

namespace {

constexpr std::uint64_t kBlanks = 0x2020202020202020u;

// The count of the first `length` bytes of a row up to the last one that
// is not a blank, eight at a time.
int ShownLength(const char* row, int length) {
  int last = length;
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
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Only the part of the row that is not known to be blank is looked at.
    const int extent = screen.RowExtent(row);
    if (extent == 0) {
      ++empty_rows;
      continue;
    }
    const std::uint8_t* bytes = screen.RowBytes(row);
    // A byte outside 0x20-0x7E seen: the largest distance above 0x20 (bytes
    // below it wrap around to large distances), a reduction over the whole
    // row that compilers make with vector instructions.
    std::uint8_t farthest = 0;
    for (int column = 0; column < Screen::kCols; ++column) {
      const auto distance = static_cast<std::uint8_t>(bytes[column] - 0x20);
      farthest = distance > farthest ? distance : farthest;
    }
    const bool outside = farthest >= 0x5F;
    // A row of bytes 0x20-0x7E (the common case) is written as it stands.
    // Otherwise a zero byte is taken as the blank that is its glyph, so that
    // trailing zeros are trimmed like blanks.
    const char* shown = reinterpret_cast<const char*>(bytes);
    char row_bytes[Screen::kCols];
    if (outside) {
      for (int column = 0; column < extent; ++column) {
        row_bytes[column] = static_cast<char>(bytes[column] == 0 ? ' ' : bytes[column]);
      }
      shown = row_bytes;
    }
    const int last = ShownLength(shown, extent);
    if (last == 0) {
      ++empty_rows;
      continue;
    }
    frame.append(static_cast<size_t>(empty_rows), '\n');
    empty_rows = 0;
    if (!outside) {
      frame.append(shown, static_cast<size_t>(last));
    } else {
      for (int column = 0; column < last; ++column) {
        const auto byte = static_cast<std::uint8_t>(shown[column]);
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
  // Handed on before the block would outgrow its room, so that it never
  // grows past kFlushBytes (a frame is at most 25 rows of 80 glyphs).
  if (pending_.size() + frame_.size() > kFlushBytes) Flush();
  if (pending_.capacity() < kFlushBytes) pending_.reserve(kFlushBytes);
  pending_ += frame_;
  frame_.swap(last_frame_);
}

void ScreenLog::Flush() {
  if (pending_.empty()) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

}  // namespace rt
