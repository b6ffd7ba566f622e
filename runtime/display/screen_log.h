#pragma once
// The screen log: how a screen that is not on a terminal is seen.
//
// A frame is the screen's rows, each without trailing blanks, up to the last
// row that is not empty, each ended by "\n", then one line holding only a
// form feed ("\f\n"). Bytes 0x20-0x7E are written as they are, others as the
// UTF-8 of their code page 437 glyph. A frame is written before every
// ClearScreen, at every Sync (the program waits for a key or a line, pauses)
// and at Finish; it is skipped when the screen is blank or exactly as in the
// last frame written. Frames are handed to the stream in blocks: at every
// Sync and Finish (so all is out before the program waits or ends), and
// whenever 32 KiB are pending.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "runtime/display/display.h"

namespace rt {

class ScreenLog : public Display {
 public:
  explicit ScreenLog(std::ostream& out);
  ~ScreenLog() override;
  ScreenLog(const ScreenLog&) = delete;
  ScreenLog& operator=(const ScreenLog&) = delete;
  void BeforeClear(const Screen& screen) override { WriteFrame(screen); }
  void Sync(const Screen& screen) override;
  void Finish(const Screen& screen) override;

  // Room for the longest frame (25 rows of 80 glyphs of up to 3 bytes, their
  // line ends and the form feed line) and for a row's bytes copied in
  // chunks past its shown end.
  static constexpr size_t kFrameRoom = 25 * (80 * 3 + 1) + 2 + 80;

 private:
  static constexpr size_t kFlushBytes = 32 * 1024;
  // The block: the last frame handed on (kept to compare the next one
  // with), the frames not yet handed on (at most kFlushBytes), and room to
  // build one more frame after them.
  static constexpr size_t kBlockRoom = kFrameRoom + kFlushBytes + kFrameRoom;
  void WriteFrame(const Screen& screen);
  void Flush();
  // Hands the frames not yet handed on to the stream and keeps only the last
  // frame written, at the start of the block.
  void HandOn();
  std::ostream& out_;
  std::unique_ptr<char[]> block_;
  size_t handed_ = 0;      // where the frames not yet handed on begin
  size_t end_ = 0;         // where the next frame is built
  size_t last_ = 0;        // where the last frame written begins
  size_t last_size_ = 0;   // its size (0 before the first)
};

}  // namespace rt
