#include "runtime/display/screen_log.h"

#include <cstdint>
#include <cstring>

#include "runtime/text/cp437.h"
#include "runtime/display/screen.h"

namespace rt {

namespace {

constexpr std::uint64_t kBlanks = 0x2020202020202020u;

// Sixteen bytes of a row, worked on all at once (the vector instructions
// of the machine, or their emulation).
constexpr int kChunkBytes = 16;
using Chunk = std::uint8_t __attribute__((vector_size(kChunkBytes)));
static_assert(Screen::kCols % kChunkBytes == 0);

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
// What is written through `out` is no part of the screen, so the screen's
// rows need not be read again after each write.
size_t BuildFrame(const Screen& screen, char* __restrict out) {
  char* end = out;
  int empty_rows = 0;  // seen since the last row with text
  // Only the part of each row that is not known to be blank is looked at.
  screen.VisitRows([&end, &empty_rows](const std::uint8_t* bytes, int extent) {
    if (extent == 0) {
      ++empty_rows;
      return;
    }
    // The row goes after a line end for each empty row before it, which are
    // written only when the row shows something.
    char* const start = end + empty_rows;
    // The row's bytes up to its extent, copied 16 at a time (the room holds
    // what is copied past the extent), and checked on the way for a byte
    // outside 0x20-0x7E: the largest distance above 0x20 (bytes below it
    // wrap around to large distances).
    Chunk farthest{};
    for (int k = 0; k < Screen::kCols / kChunkBytes && k * kChunkBytes < extent; ++k) {
      Chunk chunk;
      std::memcpy(&chunk, bytes + k * kChunkBytes, sizeof chunk);
      std::memcpy(start + k * kChunkBytes, &chunk, sizeof chunk);
      const Chunk distance = chunk - 0x20;
      farthest = distance > farthest ? distance : farthest;
    }
    const Chunk outside = farthest > 0x5E ? Chunk{} + 1 : Chunk{};
    std::uint64_t halves[2];
    std::memcpy(halves, &outside, sizeof halves);
    if ((halves[0] | halves[1]) == 0) {
      // Bytes 0x20-0x7E (the common case) are written as they stand, and a
      // row written from text that ends in no blank needs no trimming.
      const int last = bytes[extent - 1] != ' '
                           ? extent
                           : ShownLength(reinterpret_cast<const char*>(bytes), extent);
      if (last == 0) {
        ++empty_rows;
        return;
      }
      while (end < start) *end++ = '\n';
      end += last;
    } else {
      // A zero byte is taken as the blank that is its glyph, so that
      // trailing zeros are trimmed like blanks.
      char shown[Screen::kCols];
      for (int column = 0; column < extent; ++column) {
        shown[column] = static_cast<char>(bytes[column] == 0 ? ' ' : bytes[column]);
      }
      const int last = ShownLength(shown, extent);
      if (last == 0) {
        ++empty_rows;
        return;
      }
      while (end < start) *end++ = '\n';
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
    empty_rows = 0;
    *end++ = '\n';
  });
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

ScreenLog::ScreenLog(std::ostream& out)
    : out_(out), block_(std::make_unique_for_overwrite<char[]>(kBlockRoom)) {}

ScreenLog::~ScreenLog() { Flush(); }

void ScreenLog::Sync(const Screen& screen) {
  WriteFrame(screen);
  Flush();
}

void ScreenLog::Finish(const Screen& screen) {
  WriteFrame(screen);
  Flush();
}

// The frame is built where it would go in the block; it stays there only
// when it is written.
void ScreenLog::WriteFrame(const Screen& screen) {
  char* const frame = block_.get() + end_;
  const size_t size = BuildFrame(screen, frame);
  // Only a blank screen has no row in its frame.
  if (size == 2) return;
  if (size == last_size_ && std::memcmp(frame, block_.get() + last_, size) == 0) return;
  last_ = end_;
  last_size_ = size;
  end_ += size;
  // Handed on before the block would outgrow kFlushBytes: what came before
  // this frame goes, and the frame waits for the next block.
  if (end_ - handed_ > kFlushBytes) {
    end_ = last_;
    HandOn();
    end_ = last_size_;
    handed_ = 0;
  }
}

void ScreenLog::Flush() {
  if (end_ == handed_) return;
  HandOn();
}

void ScreenLog::HandOn() {
  if (end_ > handed_) {
    out_.write(block_.get() + handed_, static_cast<std::streamsize>(end_ - handed_));
    out_.flush();
  }
  std::memmove(block_.get(), block_.get() + last_, last_size_);
  last_ = 0;
  handed_ = end_ = last_size_;
}

}  // namespace rt
