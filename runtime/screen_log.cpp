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

// Writes the frame of `screen` into `out`, which has room for
// ScreenLog::kFrameRoom bytes, and gives its length. Built from the cells, not from
// Screen::Text(), so that a 0x0A on the grid is its glyph and never a line
// end. A blank screen gives "\f\n" alone.
size_t BuildFrame(const Screen& screen, char* out) {
  char* end = out;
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
    for (; empty_rows > 0; --empty_rows) *end++ = '\n';
    if (!outside) {
      // A whole row's bytes copied (a fixed size, so no call), of which
      // the shown ones count: the room holds the rest.
      std::memcpy(end, shown, Screen::kCols);
      end += last;
    } else {
      for (int column = 0; column < last; ++column) {
        const auto byte = static_cast<std::uint8_t>(shown[column]);
        if (byte >= 0x20 && byte <= 0x7E) {
          *end++ = static_cast<char>(byte);
        } else {
          const std::string_view glyph = Cp437ToUtf8(byte);
          std::memcpy(end, glyph.data(), glyph.size());
          end += glyph.size();
        }
      }
    }
    *end++ = '\n';
  }
  *end++ = '\f';
  *end++ = '\n';
  return static_cast<size_t>(end - out);
}

}  // namespace

std::string ScreenLog::FrameOf(const Screen& screen) {
  std::string frame(ScreenLog::kFrameRoom, '\0');
  frame.resize(BuildFrame(screen, frame.data()));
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
  const size_t size = BuildFrame(screen, frame_.data());
  const std::string_view frame(frame_.data(), size);
  // Only a blank screen has no row in its frame.
  if (size == 2) return;
  if (frame == last_frame_) return;
  // Handed on before the block would outgrow its room, so that it never
  // grows past kFlushBytes (a frame is at most 25 rows of 80 glyphs).
  if (pending_.size() + size > kFlushBytes) Flush();
  if (pending_.capacity() < kFlushBytes) pending_.reserve(kFlushBytes);
  pending_ += frame;
  last_frame_.assign(frame);
}

void ScreenLog::Flush() {
  if (pending_.empty()) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

}  // namespace rt
