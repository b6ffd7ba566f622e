#pragma once
// Drawing a Screen on a terminal: ANSI escapes, PC text-mode colours, code
// page 437 as UTF-8, no alternate screen (the last screen stays visible after
// the program ends). Updates are coalesced: the grid is the truth, and the
// terminal is brought up to date at every Sync and Finish, otherwise at most
// about 60 times a second, writing only the cells that changed.
//
// While a Terminal exists the terminal is in raw mode without echo; its
// destructor, and the signal handlers of cleanup.h on SIGINT, SIGTERM and
// SIGHUP, restore attributes, cursor and input mode.

#include <chrono>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/screen.h"

namespace rt {

class Terminal : public Display {
 public:
  // in_fd, out_fd: the terminal (normally 0 and 1).
  Terminal(int in_fd, int out_fd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Changed(const Screen& screen) override;
  void Sync(const Screen& screen) override;
  void Finish(const Screen& screen) override;

  // Bytes written to the terminal so far (for the output benchmark).
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  void Draw(const Screen& screen);
  void Write(const std::string& bytes);

  struct Saved;  // the terminal mode to give back, and whether Finish ran

  int in_fd_;
  int out_fd_;
  std::unique_ptr<Saved> saved_;
  bool drawn_once_ = false;
  Screen shown_;  // what the terminal shows now
  std::chrono::steady_clock::time_point last_draw_{};
  std::uint64_t bytes_written_ = 0;
};

// The escape sequences that bring a terminal showing `from` to show `to`
// (both with their cursors and colours). With full = true, everything is drawn.
std::string TerminalUpdate(const Screen& from, const Screen& to, bool full);

}  // namespace rt
