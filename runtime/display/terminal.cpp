#include "runtime/display/terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "runtime/base/cleanup.h"
#include "runtime/text/cp437.h"

namespace rt {

namespace {

// Draws closer together than this are merged: the grid is the truth, and a
// program that repaints many screens a second is shown at about 60 frames.
constexpr auto kDrawInterval = std::chrono::milliseconds(16);

// The PC's default attribute, light grey on black: drawn in the terminal's
// own default colours.
constexpr std::uint8_t kDefaultAttr = 0x07;

constexpr const char* kShowDefaults = "\x1b[0m\x1b[?25h";

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// SGR for a PC attribute. The PC numbers its colours blue = 1, red = 4; ANSI
// the other way round (red = 1, blue = 4). Foregrounds 8-15 are the bright
// colours, the attribute's top bit is blink.
std::string ColourOf(std::uint8_t attr) {
  if (attr == kDefaultAttr) return "\x1b[0m";
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string(fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
  sgr += ";";
  sgr += std::to_string(40 + kAnsi[bg]);
  if ((attr & 0x80) != 0) sgr += ";5";
  sgr += "m";
  return sgr;
}

// The part of the terminal the screen is drawn on: rows 1..rows and columns
// 1..columns of the screen; when the terminal is too small and something is
// cut off, the notice stands on row notice_row (0: no notice).
struct Fit {
  int rows;
  int columns;
  int notice_row;
};

bool TooSmall(const TerminalView& view) {
  return view.rows < Screen::kRows || view.columns < Screen::kCols;
}

// Whether a cell the terminal has no room for holds a glyph: a row below its
// last one, or a column past its last one. Colours alone are not missed.
bool CutOffHoldsText(const Screen& screen, const TerminalView& view) {
  const int columns = std::max(view.columns, 0);
  for (int row = 1; row <= Screen::kRows; ++row) {
    const int first = row > view.rows ? 1 : columns + 1;
    const int extent = screen.RowExtent(row);
    for (int column = first; column <= extent; ++column) {
      const std::uint8_t ch = screen.At(row, column).ch;
      if (ch != ' ' && ch != 0) return true;
    }
  }
  return false;
}

// Whether the terminal shows the notice with this screen.
bool NoticeFor(const Screen& screen, const TerminalView& view) {
  return TooSmall(view) && CutOffHoldsText(screen, view);
}

Fit FitOf(const TerminalView& view, bool notice) {
  const int columns = std::min(view.columns, Screen::kCols);
  if (!notice) return {std::min(view.rows, Screen::kRows), columns, 0};
  const int rows = std::min(Screen::kRows, view.rows - 1);
  return {rows, columns, rows + 1};
}

// A cell as the terminal shows it: byte 0x00 is a blank, and without colours
// every cell is in the default ones.
Cell Shown(const Cell& cell, const TerminalView& view) {
  return Cell{cell.ch == 0 ? std::uint8_t{' '} : cell.ch, view.colours ? cell.attr : kDefaultAttr};
}

std::uint8_t ShownAttr(std::uint8_t attr, const TerminalView& view) {
  return view.colours ? attr : kDefaultAttr;
}

// Where the terminal cursor stands for a screen cursor: one waiting just past
// column 80 is shown on column 80, one outside the part drawn at its edge.
std::pair<int, int> ShownCursor(const Screen& screen, const Fit& fit) {
  return {std::clamp(screen.CursorRow(), 1, std::max(fit.rows, 1)),
          std::min(screen.CursorColumn(), fit.columns)};
}

int LastTextRow(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    for (int column = 1; column <= Screen::kCols; ++column) {
      const std::uint8_t ch = screen.At(row, column).ch;
      if (ch != ' ' && ch != 0) return row;
    }
  }
  return 0;
}

TerminalView QueryView(int fd, bool colours) {
  TerminalView view;
  view.colours = colours;
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    view.rows = size.ws_row;
    view.columns = size.ws_col;
  }
  return view;
}

}  // namespace

bool TermDraws(const char* term) {
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

bool ColoursWanted(const char* no_color) { return no_color == nullptr || no_color[0] == '\0'; }

namespace {

// The colour change and the glyph that draw `cell` after the colours `now`:
// the bytes it costs.
std::size_t CostOf(const Cell& cell, std::uint8_t now) {
  return (cell.attr == now ? 0 : ColourOf(cell.attr).size()) + Cp437ToUtf8(cell.ch).size();
}

// An update as it is written: its bytes so far, and what the terminal does
// after them: where its cursor stands (row 0: not known, as while it waits
// to wrap past the last column) and the colours in force.
struct Wire {
  std::string out;
  int row = 1;
  int column = 1;
  std::uint8_t attr = kDefaultAttr;

  // Draws `cell` at the cursor, changing the colours first where they
  // differ; the cursor moves one column on.
  void Put(const Cell& cell) {
    if (cell.attr != attr) {
      out += ColourOf(cell.attr);
      attr = cell.attr;
    }
    out += Cp437ToUtf8(cell.ch);
    column += 1;
  }
};

// Whether rewriting the cells of `to` from the cursor up to column `c` of
// the cursor's row `r`, and then `cell`, takes no more bytes than
// `move_cost`, colour changes included. The cells in between are unchanged,
// so rewriting them shows nothing new.
bool RewriteIsShorter(const Wire& wire, const Screen& to, int r, int c, const Cell& cell,
                      const TerminalView& view, std::size_t move_cost) {
  if (r != wire.row || wire.column >= c) return false;
  std::size_t rewrite_cost = 0;
  std::uint8_t now = wire.attr;
  for (int k = wire.column; k < c && rewrite_cost <= move_cost; ++k) {
    const Cell gap = Shown(to.At(r, k), view);
    rewrite_cost += CostOf(gap, now);
    now = gap.attr;
  }
  return rewrite_cost + CostOf(cell, now) <= move_cost;
}

// Brings the cursor to (r, c), where `cell` is drawn next, in the fewer
// bytes of a move and a rewrite of the unchanged cells before it.
void GoTo(Wire& wire, const Screen& to, int r, int c, const Cell& cell, const TerminalView& view) {
  if (r == wire.row && c == wire.column) return;
  const std::string move = MoveTo(r, c);
  if (RewriteIsShorter(wire, to, r, c, cell, view, move.size() + CostOf(cell, wire.attr))) {
    for (int k = wire.column; k < c; ++k) wire.Put(Shown(to.At(r, k), view));
  } else {
    wire.out += move;
    wire.row = r;
    wire.column = c;
  }
}

// Draws every cell of the part that fits that the terminal shows otherwise
// in `to` than in `before`, row by row. Row `erased_row` (0: none) is blank
// in default colours on the terminal, whatever `before` holds there.
void DrawChanges(Wire& wire, const Screen& before, const Screen& to, const TerminalView& view,
                 const Fit& fit, int erased_row = 0) {
  static const Cell kErased{};
  for (int r = 1; r <= fit.rows; ++r) {
    for (int c = 1; c <= fit.columns; ++c) {
      const Cell cell = Shown(to.At(r, c), view);
      if (cell == (r == erased_row ? kErased : Shown(before.At(r, c), view))) continue;
      GoTo(wire, to, r, c, cell, view);
      wire.Put(cell);
      // Past the last column the terminal waits to wrap, and at its bottom
      // row would scroll with the next byte: the next write starts with a move.
      if (c == fit.columns) wire.row = 0;
    }
  }
}

void UseDefaultColours(Wire& wire) {
  if (wire.attr != kDefaultAttr) {
    wire.out += ColourOf(kDefaultAttr);
    wire.attr = kDefaultAttr;
  }
}

// The notice of a terminal too small for the screen, on its row below the
// part drawn, in default colours and cut to the terminal's width; with
// `erase`, the rest of its row is cleared (it showed a row of the screen).
void DrawNotice(Wire& wire, const TerminalView& view, const Fit& fit, bool erase) {
  const std::size_t length = std::min<std::size_t>(std::strlen(kTooSmallNotice),
                                                   static_cast<std::size_t>(view.columns - 1));
  UseDefaultColours(wire);
  wire.out += MoveTo(fit.notice_row, 1) + std::string(kTooSmallNotice, length);
  if (erase) wire.out += "\x1b[K";
  wire.row = 0;
}

}  // namespace

std::string TerminalUpdate(const Screen& from, const Screen& to, bool full, const TerminalView& view) {
  const Fit fit = FitOf(view, NoticeFor(to, view));
  // What the terminal shows before: `from`, or after the clear a blank screen.
  static const Screen kBlank;
  Wire wire;
  int erased_row = 0;
  bool notice_comes = fit.notice_row != 0;
  if (full) {
    wire.out = "\x1b[0m\x1b[H\x1b[2J";
  } else {
    const Fit shown = FitOf(view, NoticeFor(from, view));
    std::tie(wire.row, wire.column) = ShownCursor(from, shown);
    wire.attr = ShownAttr(from.Attribute(), view);
    notice_comes = fit.notice_row != 0 && shown.notice_row == 0;
    if (shown.notice_row != 0 && fit.notice_row == 0) {
      // The notice goes: its row is cleared, then drawn as any other.
      UseDefaultColours(wire);
      wire.out += MoveTo(shown.notice_row, 1) + "\x1b[K";
      std::tie(wire.row, wire.column) = std::pair(shown.notice_row, 1);
      erased_row = shown.notice_row;
    }
  }
  DrawChanges(wire, full ? kBlank : from, to, view, fit, erased_row);
  if (notice_comes) DrawNotice(wire, view, fit, !full);
  const auto [to_row, to_column] = ShownCursor(to, fit);
  if (wire.row != to_row || wire.column != to_column) wire.out += MoveTo(to_row, to_column);
  const std::uint8_t to_attr = ShownAttr(to.Attribute(), view);
  if (wire.attr != to_attr) wire.out += ColourOf(to_attr);
  return std::move(wire.out);
}

namespace {

// Default colours, the cursor shown, on a line of its own below
// `last_text_row`, with the notice taken away when the terminal may show it.
std::string LeaveBelow(int last_text_row, const TerminalView& view, bool notice) {
  const Fit fit = FitOf(view, notice);
  std::string out = kShowDefaults;
  // The notice belongs to no screen: it goes with the program.
  if (fit.notice_row != 0) out += MoveTo(fit.notice_row, 1) + "\x1b[K";
  const int last = std::min(last_text_row, fit.rows);
  if (last < view.rows) {
    out += MoveTo(last + 1, 1);
  } else {
    out += MoveTo(last, 1) + "\r\n";
  }
  return out;
}

}  // namespace

std::string TerminalLeave(const Screen& screen, const TerminalView& view) {
  return LeaveBelow(LastTextRow(screen), view, NoticeFor(screen, view));
}

std::string TerminalLeave(const Screen& shown, const Screen& drawing, const TerminalView& view) {
  return LeaveBelow(std::max(LastTextRow(shown), LastTextRow(drawing)), view,
                    NoticeFor(shown, view) || NoticeFor(drawing, view));
}

struct Terminal::Saved {
  bool raw = false;          // in_fd was put into raw mode
  bool registered = false;   // the signal handlers know how to restore
  struct termios original {};
  bool finished = false;
};

Terminal::Terminal(int in_fd, int out_fd, bool colours)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      saved_(std::make_unique<Saved>()),
      view_(QueryView(out_fd, colours)) {
  struct termios original {};
  if (isatty(in_fd_) == 1 && tcgetattr(in_fd_, &original) == 0) {
    // The handlers write their reset to the fd they restore: the output side
    // when both are the same terminal, else the input side (its mode matters
    // more than colours).
    int restore_fd = in_fd_;
    struct stat in_stat {}, out_stat {};
    if (isatty(out_fd_) == 1 && fstat(in_fd_, &in_stat) == 0 && fstat(out_fd_, &out_stat) == 0 &&
        in_stat.st_rdev == out_stat.st_rdev) {
      restore_fd = out_fd_;
    }
    saved_->original = original;
    struct termios raw = original;
    // One byte at a time, no echo, Enter as CR; ISIG stays so that Ctrl-C,
    // Ctrl-\ and Ctrl-Z still work. Output processing is left as it was.
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Registered before the mode changes, so that no signal finds it changed
    // and unknown. Until the first draw the cursor stays where it is.
    SetTerminalRestore(restore_fd, original, &raw, kShowDefaults);
    saved_->registered = true;
    saved_->raw = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
  } else if (isatty(out_fd_) == 1 && tcgetattr(out_fd_, &original) == 0) {
    // Input is left alone; an interrupt still resets colours and cursor.
    SetTerminalRestore(out_fd_, original, nullptr, kShowDefaults);
    saved_->registered = true;
  }
}

Terminal::~Terminal() {
  if (drawn_once_ && !saved_->finished) Write(TerminalLeave(shown_, view_));
  Restore();
}

void Terminal::Restore() {
  if (saved_->raw) tcsetattr(in_fd_, TCSANOW, &saved_->original);
  saved_->raw = false;
  if (saved_->registered) ClearTerminalRestore();
  saved_->registered = false;
}

void Terminal::Changed(const Screen& screen) {
  if (drawn_once_ && std::chrono::steady_clock::now() - last_draw_ < kDrawInterval) return;
  Draw(screen);
}

void Terminal::Sync(const Screen& screen) { Draw(screen); }

void Terminal::Finish(const Screen& screen) {
  Draw(screen);
  Write(TerminalLeave(screen, view_));
  saved_->finished = true;
  Restore();
}

void Terminal::Draw(const Screen& screen) {
  bool full = !drawn_once_;
  if (TakeRedrawRequest()) {
    // Continued after a stop, or resized: what the terminal shows is not
    // known any more.
    full = true;
    view_ = QueryView(out_fd_, view_.colours);
  }
  // A signal that ends or stops the program leaves the cursor below what the
  // terminal shows: while the update is written, below the old screen and
  // the new one, as any part of it may have been written when the signal
  // comes (and the shell's next line would land on the screen).
  if (saved_->registered) SetTerminalReset(TerminalLeave(shown_, screen, view_));
  Write(TerminalUpdate(shown_, screen, full, view_));
  shown_ = screen;
  shown_.SetDisplay(nullptr);
  if (saved_->registered) SetTerminalReset(TerminalLeave(shown_, view_));
  drawn_once_ = true;
  last_draw_ = std::chrono::steady_clock::now();
}

void Terminal::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      bytes_written_ += static_cast<std::uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd wait {out_fd_, POLLOUT, 0};
      poll(&wait, 1, 100);
    } else {
      // The terminal is gone (hung up, closed): nothing more can be shown,
      // and the grid stays the program's truth.
      return;
    }
  }
}

}  // namespace rt
