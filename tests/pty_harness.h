#pragma once
// The built programs on a pseudo-terminal, as a user at a terminal meets
// them: a scratch copy of the sample suite, the program started on the slave
// side (controlling terminal, standard input and output, standard error too
// when asked), and what the terminal shows read from the master side through
// the tests' own virtual terminal.
//
// Every wait has a deadline; a child still running at the end of a case is
// killed. Nothing here asserts on time.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/testing/child_signals.h"
#include "runtime/testing/virtual_terminal.h"

namespace pty_harness {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine; a case that works takes a fraction.
constexpr auto kPatience = std::chrono::seconds(8);

using Tree = std::map<std::string, std::string>;  // relative path -> contents

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Write(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

// Every regular file below `dir` with its contents.
inline Tree Files(const fs::path& dir) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), dir).string()] = Read(entry.path());
  }
  return tree;
}

// A scratch directory holding a copy of the sample suite in suite(), with
// the folder of drive A: made; removed at the end.
class ScratchSuite {
 public:
  ScratchSuite() {
    std::string pattern = (fs::temp_directory_path() / "zelmora-pty-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    top_ = pattern;
    fs::copy(SAMPLE_SUITE, suite(), fs::copy_options::recursive);
    fs::create_directories(suite() / "backup-disk");
  }
  ~ScratchSuite() {
    std::error_code ignored;
    fs::remove_all(top_, ignored);
  }
  ScratchSuite(const ScratchSuite&) = delete;
  ScratchSuite& operator=(const ScratchSuite&) = delete;

  fs::path top() const { return top_; }
  fs::path suite() const { return top_ / "suite"; }
  fs::path data() const { return suite() / "MORVADEX"; }

 private:
  fs::path top_;
};

// How the program is started.
struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // Variables set (a value) or removed (none) in the program's environment;
  // TERM is "xterm" and NO_COLOR removed unless named here.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // Standard error on the terminal too, as in a shell; else into a file.
  bool errors_on_terminal = false;
};

class PtyRun {
 public:
  explicit PtyRun(PtyOptions options = {})
      : options_(std::move(options)), screen_(options_.rows, options_.columns) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The mode of an interactive shell's terminal, set explicitly so that
    // what is checked afterwards is known to have been on.
    struct termios mode;
    tcgetattr(slave_, &mode);
    mode.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave_, TCSANOW, &mode);
    tcgetattr(slave_, &before_);
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);  // the child leads its own session: its whole group
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Starts argv[0] with its arguments in `dir`; standard error goes to `err`
  // unless it is on the terminal.
  void Start(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& err = {}) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      int err_fd = slave_;
      if (!options_.errors_on_terminal) err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, 0) != 0 ||
          dup2(slave_, 1) != 1 || err_fd < 0 || dup2(err_fd, 2) != 2 || chdir(dir.c_str()) != 0) {
        _exit(126);
      }
      close(slave_);
      if (err_fd != slave_) close(err_fd);
      rt::testing::ResetSignalsAsAShellWould();
      // A program ended by SIGQUIT leaves no core file behind.
      struct rlimit no_core {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      setenv("TERM", "xterm", 1);
      unsetenv("NO_COLOR");
      for (const auto& [name, value] : options_.environment) {
        if (value) {
          setenv(name.c_str(), value->c_str(), 1);
        } else {
          unsetenv(name.c_str());
        }
      }
      execv(args[0], args.data());
      _exit(127);
    }
    started_ = Clock::now();
  }
  void Start(const char* program, const fs::path& dir, const fs::path& err = {}) {
    Start(std::vector<std::string>{program}, dir, err);
  }

  // Reads until `done` holds or the patience is over (or the child ended).
  ::testing::AssertionResult ReadUntil(const std::function<bool()>& done, const std::string& what) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() > deadline || !Running()) {
        while (ReadSome(0)) {
        }
        if (done()) break;
        return ::testing::AssertionFailure() << what << " never came; the terminal shows:\n"
                                             << screen_.Text();
      }
      ReadSome(20);
    }
    return ::testing::AssertionSuccess();
  }
  // Reads until the terminal shows `text` on one of its rows.
  ::testing::AssertionResult ReadUntilShown(const std::string& text) {
    return ReadUntil([&] { return screen_.Shows(text); }, "\"" + text + "\"");
  }

  // Reads for `how_long`, or until the child has ended.
  void ReadFor(Clock::duration how_long) {
    const auto until = Clock::now() + how_long;
    while (Clock::now() < until && Running()) ReadSome(1);
  }

  // Only to the child while it runs (kill(-1) would reach every process).
  void Signal(int signo) {
    if (pid_ > 0) kill(pid_, signo);
  }
  void Type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type on the terminal");
    }
  }
  // The window changes its size: the terminal's foreground group gets SIGWINCH.
  void Resize(int rows, int columns) {
    while (ReadSome(0)) {
    }  // what was drawn for the old size lands on the old size
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    screen_.Resize(rows, columns);
  }

  // Waits for the child to end, reading all it writes; the wait status, or
  // -1 when it did not end in time.
  int Wait() {
    const auto deadline = Clock::now() + kPatience;
    while (Running()) {
      if (Clock::now() > deadline) return -1;
      ReadSome(5);
    }
    while (ReadSome(0)) {
    }
    return status_;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      ended_ = Clock::now();
      return false;
    }
    return true;
  }

  const std::string& output() const { return output_; }
  const rt::testing::VirtualTerminal& screen() const { return screen_; }
  Clock::duration RunTime() const { return ended_ - started_; }

  // The terminal's mode now.
  struct termios Mode() const {
    struct termios now {};
    tcgetattr(slave_, &now);
    return now;
  }
  // Whether the mode is raw: no echo, no line editing, signals still on.
  bool Raw() const {
    const struct termios now = Mode();
    return (now.c_lflag & (ECHO | ICANON)) == 0 && (now.c_lflag & ISIG) != 0;
  }

  // Whether the terminal's mode is the one it had before the program.
  ::testing::AssertionResult ModeAsBefore() const {
    const struct termios after = Mode();
    auto result = ::testing::AssertionSuccess();
    bool same = true;
    auto compare = [&](const char* what, unsigned long was, unsigned long is) {
      if (was != is) {
        same = false;
        char text[96];
        std::snprintf(text, sizeof text, "%s was 0%lo, is 0%lo", what, was, is);
        result = ::testing::AssertionFailure() << text;
      }
    };
    compare("c_lflag", before_.c_lflag, after.c_lflag);
    compare("c_iflag", before_.c_iflag, after.c_iflag);
    compare("c_oflag", before_.c_oflag, after.c_oflag);
    compare("VMIN", before_.c_cc[VMIN], after.c_cc[VMIN]);
    compare("VTIME", before_.c_cc[VTIME], after.c_cc[VTIME]);
    if (same && (after.c_lflag & (ECHO | ICANON | ISIG)) != (ECHO | ICANON | ISIG)) {
      return ::testing::AssertionFailure() << "echo, line mode or signals off before the program";
    }
    return result;
  }

 private:
  bool ReadSome(int timeout_ms) {
    struct pollfd wait {master_, POLLIN, 0};
    if (poll(&wait, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    return true;
  }

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  struct termios before_ {};
  std::string output_;
  rt::testing::VirtualTerminal screen_;
  Clock::time_point started_{}, ended_{};
};

}  // namespace pty_harness
