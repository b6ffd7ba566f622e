#pragma once
// Drawing a Screen on a terminal: ANSI escapes, PC text-mode colours, code
// page 437 as UTF-8, no alternate screen (the last screen stays visible after
// the program ends). Updates are coalesced: the grid is the truth, and the
// terminal is brought up to date at every Sync and Finish, otherwise at most
// about 60 times a second, writing only the cells that changed, in the
// fewest bytes a cursor move or a rewrite of unchanged cells gives.
//
// The 80 x 25 screen stands at the top left. A terminal smaller than that
// shows the rows and columns that fit. While a cell that does not fit holds
// a glyph, the terminal's last row gives way to a notice that the screen
// needs 80 columns and 25 rows; a screen whose cut-off rows and columns are
// blank (the dialogues of 24 rows on an 80 x 24 terminal) is drawn on all
// the rows there are, with no notice. Nothing is ever written outside the
// terminal's size. After a resize or a continue (fg) the whole screen is
// drawn again.
//
// While a Terminal exists the terminal is in raw mode without echo; Finish,
// the destructor, and the signal handlers of cleanup.h restore attributes,
// cursor and input mode.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/display.h"
#include "runtime/display/screen.h"

namespace rt {

// How a terminal shows the screen: its size, and whether colours are drawn.
struct TerminalView {
  int rows = Screen::kRows;
  int columns = Screen::kCols;
  bool colours = true;
  bool operator==(const TerminalView&) const = default;
};

// What the terminal shows on its last row when it is smaller than the screen
// and something of the screen is cut off.
inline constexpr char kTooSmallNotice[] = "The screen needs 80 columns and 25 rows";

// Whether the screen is drawn with escapes on a terminal of this TERM (a
// null TERM: none set). Not on "dumb" nor without TERM: those get the screen
// log and lines, as when not on a terminal.
bool TermDraws(const char* term);
// Whether colours are drawn for this NO_COLOR (null: not set): not when it
// is set and not empty.
bool ColoursWanted(const char* no_color);

class Terminal : public Display {
 public:
  // in_fd, out_fd: the terminal (normally 0 and 1).
  Terminal(int in_fd, int out_fd, bool colours = true);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Changed(const Screen& screen) override;
  void Sync(const Screen& screen) override;
  // The last screen is brought up to date and stays; the cursor goes below it
  // in default colours, and the terminal's mode is given back.
  void Finish(const Screen& screen) override;

  // Bytes written to the terminal so far (for the output benchmark).
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  void Draw(const Screen& screen);
  void Write(const std::string& bytes);
  void Restore();

  struct Saved;  // the terminal mode to give back, and whether Finish ran

  int in_fd_;
  int out_fd_;
  std::unique_ptr<Saved> saved_;
  TerminalView view_;
  bool drawn_once_ = false;
  Screen shown_;  // what the terminal shows now
  std::chrono::steady_clock::time_point last_draw_{};
  std::uint64_t bytes_written_ = 0;
};

// The escape sequences that bring a terminal of `view` showing `from` to
// show `to` (both with their cursors and colours). With full = true the
// terminal is cleared and everything is drawn.
std::string TerminalUpdate(const Screen& from, const Screen& to, bool full,
                           const TerminalView& view = {});

// What leaves the terminal after the program: default colours, the cursor
// shown, on a line of its own below the last row with text.
std::string TerminalLeave(const Screen& screen, const TerminalView& view = {});
// The same while an update from `shown` to `drawing` is on its way: the
// terminal may show any part of either, so the cursor goes below the last
// row with text in both.
std::string TerminalLeave(const Screen& shown, const Screen& drawing, const TerminalView& view);

}  // namespace rt
