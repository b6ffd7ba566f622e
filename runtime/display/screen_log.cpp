#include "runtime/display/screen_log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/display/screen.h"
#include "runtime/text/cp437.h"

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

// Copies a row's bytes up to `extent` (1 to 80) to `to`, 16 at a time, and
// tells whether all of them are plain ASCII (0x20-0x7E). `to` has room for
// the 16-byte chunks that reach past the extent; what they copy there is
// overwritten or not part of the frame. The check keeps the largest
// distance above 0x20 over the chunks (bytes below 0x20 wrap around to
// large distances), so a row costs one comparison at the end.
bool CopyPlainChunks(const std::uint8_t* bytes, int extent, char* to) {
  Chunk farthest{};
  for (int k = 0; k < Screen::kCols / kChunkBytes && k * kChunkBytes < extent; ++k) {
    Chunk chunk;
    std::memcpy(&chunk, bytes + k * kChunkBytes, sizeof chunk);
    std::memcpy(to + k * kChunkBytes, &chunk, sizeof chunk);
    const Chunk distance = chunk - 0x20;
    farthest = distance > farthest ? distance : farthest;
  }
  const Chunk outside = farthest > 0x5E ? Chunk{} + 1 : Chunk{};
  std::uint64_t halves[2];
  std::memcpy(halves, &outside, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Writes the shown text of a row with a byte outside 0x20-0x7E to `to`:
// plain bytes as they stand, others as the UTF-8 of their glyph, trailing
// blanks left off. A zero byte counts as the blank that is its glyph, so
// trailing zeros are left off too. Gives the bytes written; 0 when the row
// shows nothing.
size_t WriteGlyphRow(const std::uint8_t* bytes, int extent, char* to) {
  char shown[Screen::kCols];
  for (int column = 0; column < extent; ++column) {
    shown[column] = static_cast<char>(bytes[column] == 0 ? ' ' : bytes[column]);
  }
  const int last = ShownLength(shown, extent);
  char* end = to;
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
  return static_cast<size_t>(end - to);
}

// Writes the shown text of a row whose cells past `extent` (1 to 80) are
// blanks to `to`, which has room for a row of glyphs and the chunks copied
// past the extent. Gives the bytes written; 0 when the row shows nothing.
size_t WriteRow(const std::uint8_t* bytes, int extent, char* to) {
  if (!CopyPlainChunks(bytes, extent, to)) return WriteGlyphRow(bytes, extent, to);
  // Plain bytes (the common case) stand in the frame as copied; a row
  // written from a text that ends in no blank needs no trimming.
  if (bytes[extent - 1] != ' ') return static_cast<size_t>(extent);
  return static_cast<size_t>(ShownLength(reinterpret_cast<const char*>(bytes), extent));
}

// Writes the frame of `screen` into `out`, which has room for
// ScreenLog::kFrameRoom bytes, and gives its length. Built from the cells,
// never from a text of the screen, so that a 0x0A on the grid is its glyph and
// never a line end. A blank screen gives "\f\n" alone.
size_t BuildFrame(const Screen& screen, char* out) {
  char* end = out;
  int empty_rows = 0;  // seen since the last row with text
  // Only the part of each row that is not known to be blank is looked at.
  screen.VisitRows([&end, &empty_rows](const std::uint8_t* bytes, int extent) {
    // The row goes after a line end for each empty row before it, which are
    // written only when the row shows something.
    char* const start = end + empty_rows;
    const size_t length = extent == 0 ? 0 : WriteRow(bytes, extent, start);
    if (length == 0) {
      ++empty_rows;
      return;
    }
    std::fill(end, start, '\n');
    end = start + length;
    *end++ = '\n';
    empty_rows = 0;
  });
  *end++ = '\f';
  *end++ = '\n';
  return static_cast<size_t>(end - out);
}

}  // namespace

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
