#pragma once
// A child process on a pseudo-terminal, as a user at a terminal meets a
// program: the child leads its own session with the terminal's slave side
// as its controlling terminal, standard input and output (and standard
// error, unless a file is named for it), and what it writes is read from
// the master side into the tests' own VirtualTerminal. The child runs a
// function of the test (a unit test of the terminal display) or a built
// program (the tests of tests/).
//
// Every wait has a deadline; a child still running when the PtyRun goes is
// killed with its process group. Nothing here asserts on time.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/testing/virtual_terminal.h"

namespace rt::testing {

// How the terminal is set up and a program is started.
struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // Variables set (a value) or removed (none) in the child's environment;
  // TERM is "xterm" and NO_COLOR removed unless named here.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

class PtyRun {
 public:
  using Clock = std::chrono::steady_clock;
  // How long any wait lasts at most: long enough for a loaded machine; a
  // case that works takes a fraction.
  static constexpr auto kPatience = std::chrono::seconds(10);

  // Opens the terminal at the options' size, in the mode of an interactive
  // shell's terminal (line editing, echo, signals, CR to LF on input, LF to
  // CR LF on output), set explicitly so that what is checked afterwards is
  // known to have been on. Throws std::runtime_error when no terminal opens.
  explicit PtyRun(PtyOptions options = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Runs `body` in the child, in `dir` when one is given; the child's exit
  // status is what body returns (101 when it throws, 126 when the child
  // could not be set up). Standard error goes into the file `err`, or to
  // the terminal when none is named.
  void Start(const std::function<int()>& body, const std::filesystem::path& dir = {},
             const std::filesystem::path& err = {});
  // Runs the program argv[0] with its arguments (127: it could not be run).
  void Start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
             const std::filesystem::path& err = {});
  void Start(const char* program, const std::filesystem::path& dir,
             const std::filesystem::path& err = {}) {
    Start(std::vector<std::string>{program}, dir, err);
  }

  // Reads until `done` holds, the patience is over or the child has ended.
  ::testing::AssertionResult ReadUntil(const std::function<bool()>& done, const std::string& what);
  // Reads until the terminal shows `text` on one of its rows.
  ::testing::AssertionResult ReadUntilShown(const std::string& text);
  // Reads until the bytes written hold `bytes`, at or after offset `from`.
  ::testing::AssertionResult ReadUntilWritten(const std::string& bytes, std::size_t from = 0);
  // Reads for `how_long`, or until the child has ended.
  void ReadFor(Clock::duration how_long);

  // Sends `signo` to the child while it runs (never kill(-1), which would
  // reach every process); whether it was sent.
  bool Signal(int signo);
  // Types the bytes on the terminal, as a user's keys.
  void Type(const std::string& keys);
  // The window changes its size: the terminal's foreground group gets SIGWINCH.
  void Resize(int rows, int columns);

  // Waits for the child to end, reading all it writes; the wait status, or
  // -1 when it did not end in time.
  int Wait();
  // Whether the child still runs (an ended one is reaped).
  bool Running();

  // Every byte the child wrote to the terminal so far.
  const std::string& output() const { return output_; }
  // What the terminal shows after those bytes.
  const VirtualTerminal& screen() const { return screen_; }
  // From the start to the end of the child, once Wait or Running saw it end.
  Clock::duration RunTime() const { return ended_ - started_; }

  // The terminal's mode now.
  struct termios Mode() const;
  // Whether the mode is raw: no echo, no line editing, signals still on
  // (so that Ctrl-C still interrupts).
  bool Raw() const;
  // Whether the mode is the one the terminal had before the child.
  ::testing::AssertionResult ModeAsBefore() const;

 private:
  // Reads what is there within the timeout; whether anything came.
  bool ReadSome(int timeout_ms);
  void ReadAllThere();

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  struct termios before_ {};
  std::string output_;
  VirtualTerminal screen_;
  Clock::time_point started_{}, ended_{};
};

}  // namespace rt::testing
