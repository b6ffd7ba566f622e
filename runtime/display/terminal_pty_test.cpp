// The terminal display and keyboard on a real pseudo-terminal, in a child
// process: raw mode while it runs, colours and glyphs on the wire, and the
// original mode back after the child ends, by an interrupt or normally.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/base/cleanup.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/display/terminal.h"
#include "runtime/testing/pty_run.h"
#include "runtime/testing/virtual_terminal.h"

namespace rt {
namespace {

using testing::PtyRun;

const std::string kWhiteOnBlue = "\x1b[0;37;44m";
const std::string kBoxTop = "\u2554\u2550\u2557";  // the bytes 0xC9 0xCD 0xBB
const std::string kReset = "\x1b[0m\x1b[?25h";

// Whether the child ended by `signo`.
::testing::AssertionResult EndedBy(int status, int signo) {
  if (status == -1) return ::testing::AssertionFailure() << "the child did not end";
  if (WIFSIGNALED(status) && WTERMSIG(status) == signo) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status;
}

// Whether the child exited with status 0 (its own checks held).
::testing::AssertionResult ExitedWell(int status) {
  if (status == -1) return ::testing::AssertionFailure() << "the child did not end";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status;
}

// The screen of both children: white on blue, the top of a double box.
void DrawBox(Screen& screen) {
  screen.SetColor(7, 1);
  screen.ClearScreen();
  screen.PrintLine("\xC9\xCD\xBB");
  screen.Sync();
}

TEST(TerminalPtyTest, AnInterruptWhileWaitingForAKeyRestoresTheTerminal) {
  PtyRun run;
  run.Start([] {
    InstallSignalCleanup();
    Terminal terminal(0, 1);
    Screen screen;
    screen.SetDisplay(&terminal);
    DrawBox(screen);
    TerminalKeyboard keyboard(0);
    keyboard.ReadKey(screen);
    return 3;  // the interrupt never came
  });
  ASSERT_TRUE(run.ReadUntilWritten(kBoxTop));
  EXPECT_TRUE(run.Raw());
  const std::size_t drawn = run.output().size();
  run.Type("\x03");  // Ctrl-C on the terminal
  EXPECT_TRUE(EndedBy(run.Wait(), SIGINT));
  EXPECT_NE(run.output().find(kWhiteOnBlue), std::string::npos);
  EXPECT_NE(run.output().find(kReset, drawn), std::string::npos) << "no reset after the interrupt";
  EXPECT_TRUE(run.ModeAsBefore());
}

TEST(TerminalPtyTest, KeysInRawModeAndTheModeBackAtTheEnd) {
  PtyRun run;
  run.Start([] {
    Terminal terminal(0, 1);
    Screen screen;
    screen.SetDisplay(&terminal);
    DrawBox(screen);
    TerminalKeyboard keyboard(0);
    const std::string arrow = keyboard.ReadKey(screen);
    const std::string key = keyboard.ReadKey(screen);
    screen.PrintLine("done");
    terminal.Finish(screen);
    return arrow == kKeyUp && key == "x" ? 0 : 4;  // 4: the keys not read as typed
  });
  ASSERT_TRUE(run.ReadUntilWritten(kBoxTop));
  EXPECT_TRUE(run.Raw());
  run.Type("\x1b[Ax");  // up arrow, then x, with no Enter
  EXPECT_TRUE(ExitedWell(run.Wait()));
  EXPECT_NE(run.output().find(kWhiteOnBlue), std::string::npos);
  EXPECT_NE(run.output().find("done"), std::string::npos);
  // Finish leaves the prompt below "done", on row 3, in default colours.
  EXPECT_NE(run.output().find(kReset + "\x1b[3;1H"), std::string::npos);
  EXPECT_TRUE(run.ModeAsBefore());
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
TEST(TerminalPtyTest, AnInterruptInTheMiddleOfAnUpdateLeavesTheCursorBelowAllItShows) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int drawn = pipe_fds[0];
  const int capacity = fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_GT(TerminalUpdate(OneRow(), TwentyRows(), false).size(), static_cast<size_t>(capacity));
  PtyRun run;
  run.Start([&] {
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
  ASSERT_EQ(poll(&first, 1, static_cast<int>(PtyRun::kPatience / std::chrono::milliseconds(1))), 1);
  const ssize_t first_bytes = read(drawn, buffer, sizeof buffer);
  ASSERT_GT(first_bytes, 0);
  screen_bytes.append(buffer, static_cast<size_t>(first_bytes));
  run.Type("x");
  // A full pipe: the child is inside the second update's write.
  const auto deadline = PtyRun::Clock::now() + PtyRun::kPatience;
  int queued = 0;
  while ((ioctl(drawn, FIONREAD, &queued) != 0 || queued < capacity) &&
         PtyRun::Clock::now() < deadline) {
    poll(nullptr, 0, 10);
  }
  ASSERT_EQ(queued, capacity) << "the update never filled the pipe";
  ASSERT_TRUE(run.Signal(SIGINT));
  EXPECT_TRUE(EndedBy(run.Wait(), SIGINT));
  for (ssize_t n; (n = read(drawn, buffer, sizeof buffer)) > 0;) {
    screen_bytes.append(buffer, static_cast<size_t>(n));
  }
  close(drawn);

  testing::VirtualTerminal shown;
  shown.Feed(screen_bytes);
  ASSERT_NE(shown.Row(3), "") << "the partial update shows no more than the first screen:\n"
                              << shown.Text();
  shown.Feed(run.output());  // the reset, written to the terminal by the handler
  int last_text_row = 0;
  for (int row = 1; row <= shown.rows(); ++row) {
    if (!shown.Row(row).empty()) last_text_row = row;
  }
  EXPECT_GT(shown.cursor_row(), last_text_row) << shown.Text();
  EXPECT_EQ(shown.cursor_column(), 1);
  EXPECT_TRUE(shown.cursor_visible());
  EXPECT_EQ(shown.attribute(), 0x07);
  EXPECT_TRUE(run.ModeAsBefore());
}

// The child leads its own session, as a program started straight in a
// terminal window: no shell could continue it, so the system refuses to stop
// it on Ctrl-Z. The terminal is given back for the stop, and taken again with
// the screen drawn whole when the program goes on.
TEST(TerminalPtyTest, CtrlZWhereNoShellCanContinueTheProgramKeepsItDrawn) {
  PtyRun run;
  run.Start([] {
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
  ASSERT_TRUE(run.ReadUntilWritten(kBoxTop));
  const std::size_t drawn = run.output().size();
  run.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.ReadUntilWritten(kReset, drawn)) << "nothing given back";
  const std::size_t reset = run.output().find(kReset, drawn);
  // Drawn whole again after the reset: cleared, the box back at the top.
  ASSERT_TRUE(run.ReadUntilWritten(kBoxTop, reset));
  ASSERT_NE(run.output().find("\x1b[2J", reset), std::string::npos) << "not drawn again";
  EXPECT_EQ(run.screen().Row(1), kBoxTop);
  EXPECT_EQ(run.screen().Attribute(1, 1), 0x17);
  EXPECT_EQ(run.screen().unknown(), std::vector<std::string>{});
  EXPECT_TRUE(run.Raw());
  run.Type("x");  // a key without Enter
  EXPECT_TRUE(ExitedWell(run.Wait()));
  EXPECT_TRUE(run.ModeAsBefore());
}

}  // namespace
}  // namespace rt
