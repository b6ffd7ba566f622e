#include "runtime/terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/cleanup.h"
#include "runtime/cp437.h"

namespace rt {

namespace {

// Draws closer together than this are merged: the grid is the truth, and a
// program that repaints many screens a second is shown at about 60 frames.
constexpr auto kDrawInterval = std::chrono::milliseconds(16);

// What the interrupt handler writes: default colours, the cursor shown, and
// the cursor on a fresh line below the 25 drawn rows.
constexpr const char* kSignalReset = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// SGR for a PC attribute. The PC numbers its colours blue = 1, red = 4; ANSI
// the other way round (red = 1, blue = 4). Foregrounds 8-15 are the bright
// colours, the attribute's top bit is blink.
std::string ColourOf(std::uint8_t attr) {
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

// Where the terminal cursor stands for a screen cursor: one waiting just past
// column 80 is shown on column 80.
int ShownColumn(const Screen& screen) { return std::min(screen.CursorColumn(), Screen::kCols); }

int LastTextRow(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    for (int column = 1; column <= Screen::kCols; ++column) {
      const std::uint8_t ch = screen.At(row, column).ch;
      if (ch != ' ' && ch != 0) return row;
    }
  }
  return 0;
}

// Default colours, the cursor shown, on the line below the last row with text.
std::string LeaveBytes(const Screen& screen) {
  std::string out = "\x1b[0m\x1b[?25h";
  const int last = LastTextRow(screen);
  if (last < Screen::kRows) {
    out += MoveTo(last + 1, 1);
  } else {
    out += MoveTo(Screen::kRows, 1) + "\r\n";
  }
  return out;
}

}  // namespace

std::string TerminalUpdate(const Screen& from, const Screen& to, bool full) {
  std::string out;
  // Where the terminal cursor stands (row 0: not known) and the colours in
  // force (-1: not known).
  int row = 0;
  int column = 0;
  int attr = -1;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    row = 1;
    column = 1;
  } else {
    row = from.CursorRow();
    column = ShownColumn(from);
    attr = from.Attribute();
  }
  const int to_row = to.CursorRow();
  const int to_column = ShownColumn(to);

  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = to.At(r, c);
      if (!full && cell == from.At(r, c)) continue;
      if (r != row || c != column) out += MoveTo(r, c);
      if (cell.attr != attr) {
        out += ColourOf(cell.attr);
        attr = cell.attr;
      }
      out += Cp437ToUtf8(cell.ch);
      row = r;
      column = c + 1;
      if (c == Screen::kCols) {
        // Past the last column the terminal waits to wrap; the next printed
        // byte would wrap, and at row 25 scroll. An explicit move ends the wait.
        if (r == Screen::kRows) {
          out += MoveTo(to_row, to_column);
          row = to_row;
          column = to_column;
        } else {
          row = 0;
        }
      }
    }
  }
  if (row != to_row || column != to_column) out += MoveTo(to_row, to_column);
  if (attr != to.Attribute()) out += ColourOf(to.Attribute());
  return out;
}

struct Terminal::Saved {
  bool raw = false;          // in_fd was put into raw mode
  bool registered = false;   // the signal handler knows how to restore
  struct termios original {};
  bool finished = false;
};

Terminal::Terminal(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), saved_(std::make_unique<Saved>()) {
  struct termios original {};
  if (isatty(in_fd_) == 1 && tcgetattr(in_fd_, &original) == 0) {
    // The handler writes its reset to the fd it restores: the output side
    // when both are the same terminal, else the input side (its mode matters
    // more than colours).
    int restore_fd = in_fd_;
    struct stat in_stat {}, out_stat {};
    if (isatty(out_fd_) == 1 && fstat(in_fd_, &in_stat) == 0 && fstat(out_fd_, &out_stat) == 0 &&
        in_stat.st_rdev == out_stat.st_rdev) {
      restore_fd = out_fd_;
    }
    saved_->original = original;
    // Registered before the mode changes, so that no signal finds it changed
    // and unknown.
    SetTerminalRestore(restore_fd, original, kSignalReset);
    saved_->registered = true;

    struct termios raw = original;
    // One byte at a time, no echo, Enter as CR; ISIG stays so that Ctrl-C
    // still interrupts. Output processing is left as it was.
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    saved_->raw = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
  } else if (isatty(out_fd_) == 1 && tcgetattr(out_fd_, &original) == 0) {
    // Input is left alone; an interrupt still resets colours and cursor.
    SetTerminalRestore(out_fd_, original, kSignalReset);
    saved_->registered = true;
  }
}

Terminal::~Terminal() {
  if (drawn_once_ && !saved_->finished) Write(LeaveBytes(shown_));
  if (saved_->raw) tcsetattr(in_fd_, TCSANOW, &saved_->original);
  if (saved_->registered) ClearTerminalRestore();
}

void Terminal::Changed(const Screen& screen) {
  if (drawn_once_ && std::chrono::steady_clock::now() - last_draw_ < kDrawInterval) return;
  Draw(screen);
}

void Terminal::Sync(const Screen& screen) { Draw(screen); }

void Terminal::Finish(const Screen& screen) {
  Draw(screen);
  Write(LeaveBytes(screen));
  saved_->finished = true;
}

void Terminal::Draw(const Screen& screen) {
  Write(TerminalUpdate(shown_, screen, !drawn_once_));
  shown_ = screen;
  shown_.SetDisplay(nullptr);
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
