// The terminal display and keyboard on a real pseudo-terminal, in a child
// process: raw mode while it runs, colours and glyphs on the wire, and the
// original mode back after the child ends, by an interrupt or normally.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "runtime/program/cleanup.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/display/terminal.h"
#include "runtime/testing/child_signals.h"
#include "runtime/testing/virtual_terminal.h"

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

const std::string kWhiteOnBlue = "\x1b[0;37;44m";
const std::string kBoxTop = "\u2554\u2550\u2557";  // the bytes 0xC9 0xCD 0xBB
const std::string kReset = "\x1b[0m\x1b[?25h";

class TerminalPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    struct termios mode;
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    mode.c_lflag |= ICANON | ECHO | ISIG;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // Runs `body` in a child whose controlling terminal is the pty's slave
  // side; its exit status is what body gives.
  void Start(const std::function<int()>& body) {
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      int status = 100;
      if (setsid() >= 0 && ioctl(slave_, TIOCSCTTY, 0) == 0 && dup2(slave_, 0) == 0 &&
          dup2(slave_, 1) == 1 && dup2(slave_, 2) == 2) {
        close(master_);
        close(slave_);
        testing::ResetSignalsAsAShellWould();
        try {
          status = body();
        } catch (...) {
          status = 101;
        }
      }
      _exit(status);
    }
  }

  // Reads the pty until `needle` has come (true) or the patience is over.
  bool ReadUntil(const std::string& needle) {
    const auto deadline = Clock::now() + kPatience;
    while (output_.find(needle) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      ReadSome(100);
    }
    return true;
  }

  // Whether anything came within the timeout.
  bool ReadSome(int timeout_ms) {
    struct pollfd wait {master_, POLLIN, 0};
    if (poll(&wait, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
    return n > 0;
  }

  // Waits for the child to end, reading what it still writes; the wait
  // status, or -1 when it did not end in time.
  int WaitChild() {
    const auto deadline = Clock::now() + kPatience;
    int status = 0;
    while (Clock::now() < deadline) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        while (ReadSome(10)) {
        }  // the last bytes of the child
        return status;
      }
      ReadSome(20);
    }
    return -1;
  }

  void ExpectModeAsBefore() {
    struct termios after;
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), before_.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_EQ(after.c_iflag & ICRNL, before_.c_iflag & ICRNL);
  }

  void ExpectRawMode() {
    struct termios during;
    ASSERT_EQ(tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt";
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  struct termios before_ {};
  std::string output_;
};

// The screen of both children: white on blue, the top of a double box.
void DrawBox(Screen& screen) {
  screen.SetColor(7, 1);
  screen.ClearScreen();
  screen.PrintLine("\xC9\xCD\xBB");
  screen.Sync();
}

TEST_F(TerminalPtyTest, AnInterruptWhileWaitingForAKeyRestoresTheTerminal) {
  Start([] {
    InstallSignalCleanup();
    Terminal terminal(0, 1);
    Screen screen;
    screen.SetDisplay(&terminal);
    DrawBox(screen);
    TerminalKeyboard keyboard(0);
    keyboard.ReadKey(screen);
    return 3;  // the interrupt never came
  });
  ASSERT_TRUE(ReadUntil(kBoxTop)) << output_;
  ExpectRawMode();
  const std::size_t drawn = output_.size();
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // Ctrl-C on the terminal
  const int status = WaitChild();
  ASSERT_NE(status, -1) << "the child did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  EXPECT_NE(output_.find(kWhiteOnBlue), std::string::npos);
  EXPECT_NE(output_.find(kReset, drawn), std::string::npos) << "no reset after the interrupt";
  ExpectModeAsBefore();
}

TEST_F(TerminalPtyTest, KeysInRawModeAndTheModeBackAtTheEnd) {
  Start([] {
    Terminal terminal(0, 1);
    Screen screen;
    screen.SetDisplay(&terminal);
    DrawBox(screen);
    TerminalKeyboard keyboard(0);
    const std::string arrow = keyboard.ReadKey(screen);
    const std::string key = keyboard.ReadKey(screen);
    screen.PrintLine("done");
    terminal.Finish(screen);
    return arrow == "\x1b" && key == "x" ? 0 : 4;
  });
  ASSERT_TRUE(ReadUntil(kBoxTop)) << output_;
  ExpectRawMode();
  ASSERT_EQ(write(master_, "\x1b[Ax", 4), 4);  // up arrow, then x, with no Enter
  const int status = WaitChild();
  ASSERT_NE(status, -1) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "keys not read as typed";
  EXPECT_NE(output_.find(kWhiteOnBlue), std::string::npos);
  EXPECT_NE(output_.find("done"), std::string::npos);
  // Finish leaves the prompt below "done", on row 3, in default colours.
  EXPECT_NE(output_.find(kReset + "\x1b[3;1H"), std::string::npos);
  ExpectModeAsBefore();
}

// The screen of one row of text, and one of twenty rows of double lines in
// changing colours whose update after it is longer than a small pipe holds.
Screen OneRow() {
  Screen screen;
  screen.PrintLine("one row");
  return screen;
}
Screen TwentyRows() {
  Screen screen;
  for (int row = 1; row <= 20; ++row) {
    screen.SetColor(row % 8 + 7, row % 2);
    screen.PrintLine(std::string(79, '\xCD'));
  }
  return screen;
}

// An interrupt that comes while an update is only partly written: the
// terminal shows the top of the new screen below where the old one ended,
// and the cursor still goes below all of it, where the shell's prompt comes.
// The screen goes into a pipe of one page (the keys and the reset stay on
// the terminal): read empty after the first screen, it fills up inside the
// second update's write, and the interrupt lands there.
TEST_F(TerminalPtyTest, AnInterruptInTheMiddleOfAnUpdateLeavesTheCursorBelowAllItShows) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int drawn = pipe_fds[0];
  const int capacity = fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_GT(TerminalUpdate(OneRow(), TwentyRows(), false).size(), static_cast<size_t>(capacity));
  Start([&] {
    close(drawn);
    InstallSignalCleanup();
    Terminal terminal(0, pipe_fds[1]);
    Screen one = OneRow();
    one.SetDisplay(&terminal);
    one.Sync();
    TerminalKeyboard keyboard(0);
    keyboard.ReadKey(one);  // once the first screen is read
    Screen tall = TwentyRows();
    tall.SetDisplay(&terminal);
    tall.Sync();  // waits in its write: nobody reads the pipe before the interrupt
    return 3;
  });
  close(pipe_fds[1]);
  // The first update is written whole in one write (less than a page).
  std::string screen_bytes;
  char buffer[4096];
  struct pollfd first {drawn, POLLIN, 0};
  ASSERT_EQ(poll(&first, 1, static_cast<int>(kPatience / std::chrono::milliseconds(1))), 1);
  const ssize_t first_bytes = read(drawn, buffer, sizeof buffer);
  ASSERT_GT(first_bytes, 0);
  screen_bytes.append(buffer, static_cast<size_t>(first_bytes));
  ASSERT_EQ(write(master_, "x", 1), 1);
  // A full pipe: the child is inside the second update's write.
  const auto deadline = Clock::now() + kPatience;
  int queued = 0;
  while ((ioctl(drawn, FIONREAD, &queued) != 0 || queued < capacity) && Clock::now() < deadline) {
    poll(nullptr, 0, 10);
  }
  ASSERT_EQ(queued, capacity) << "the update never filled the pipe";
  ASSERT_EQ(kill(pid_, SIGINT), 0);
  const int status = WaitChild();
  ASSERT_NE(status, -1) << "the child did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  for (ssize_t n; (n = read(drawn, buffer, sizeof buffer)) > 0;) {
    screen_bytes.append(buffer, static_cast<size_t>(n));
  }
  close(drawn);

  testing::VirtualTerminal shown;
  shown.Feed(screen_bytes);
  ASSERT_NE(shown.Row(3), "") << "the partial update shows no more than the first screen:\n"
                              << shown.Text();
  shown.Feed(output_);  // the reset, written to the terminal by the handler
  int last_text_row = 0;
  for (int row = 1; row <= shown.rows(); ++row) {
    if (!shown.Row(row).empty()) last_text_row = row;
  }
  EXPECT_GT(shown.cursor_row(), last_text_row) << shown.Text();
  EXPECT_EQ(shown.cursor_column(), 1);
  EXPECT_TRUE(shown.cursor_visible());
  EXPECT_EQ(shown.attribute(), 0x07);
  ExpectModeAsBefore();
}

// The child leads its own session, as a program started straight in a
// terminal window: no shell could continue it, so the system refuses to stop
// it on Ctrl-Z. The terminal is given back for the stop, and taken again with
// the screen drawn whole when the program goes on.
TEST_F(TerminalPtyTest, CtrlZWhereNoShellCanContinueTheProgramKeepsItDrawn) {
  Start([] {
    InstallSignalCleanup();
    Terminal terminal(0, 1);
    Screen screen;
    screen.SetDisplay(&terminal);
    DrawBox(screen);
    TerminalKeyboard keyboard(0);
    const std::string key = keyboard.ReadKey(screen);
    terminal.Finish(screen);
    return key == "x" ? 0 : 4;
  });
  ASSERT_TRUE(ReadUntil(kBoxTop)) << output_;
  const std::size_t drawn = output_.size();
  ASSERT_EQ(write(master_, "\x1a", 1), 1);  // Ctrl-Z
  ASSERT_TRUE(ReadUntil(kReset)) << "nothing given back";
  const std::size_t reset = output_.find(kReset, drawn);
  // Drawn whole again after the reset: cleared, the box back at the top.
  const auto deadline = Clock::now() + kPatience;
  while (output_.find(kBoxTop, reset) == std::string::npos && Clock::now() < deadline) ReadSome(100);
  ASSERT_NE(output_.find("\x1b[2J", reset), std::string::npos) << "not drawn again";
  testing::VirtualTerminal shown;
  shown.Feed(output_);
  EXPECT_EQ(shown.Row(1), kBoxTop);
  EXPECT_EQ(shown.Attribute(1, 1), 0x17);
  EXPECT_EQ(shown.unknown(), std::vector<std::string>{});
  ExpectRawMode();
  ASSERT_EQ(write(master_, "x", 1), 1);  // a key without Enter
  const int status = WaitChild();
  ASSERT_NE(status, -1) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectModeAsBefore();
}

}  // namespace
}  // namespace rt
