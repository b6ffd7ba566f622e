/*
 * Runs a child on the slave side of a pseudo-terminal while the test drives the master side.
 * Output moves only when the test calls a reading method: these go through ReadSome, which adds
 * the same bytes to output_ and screen_. The parent keeps the slave open as well, so the mode can
 * still be read after the child has gone, and the child's end is learnt from waitpid, not from an
 * end of file. pid_ is positive exactly while a child is unreaped, and Start, Signal and the
 * destructor rely on that.
 */
#include "runtime/testing/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <stdexcept>

namespace rt::testing {

namespace fs = std::filesystem;

namespace {

// Signals as a shell at a terminal hands them on to a program: every
// disposition a program handles at its default, none blocked, whatever the
// test runner ignored or blocked.
void ResetSignalsAsAShellWould() {
  // Ignored signals and the blocked mask survive both fork and exec, so a program would otherwise
  // inherit them from the test runner.
  for (int signo : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH}) signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

PtyRun::PtyRun(PtyOptions options)
    : options_(std::move(options)), screen_(options_.rows, options_.columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // A program run in the child must not hold the master open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  struct termios mode;
  tcgetattr(slave_, &mode);
  mode.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
  mode.c_iflag |= ICRNL | IXON;
  mode.c_oflag |= OPOST | ONLCR;
  tcsetattr(slave_, TCSANOW, &mode);
  // Read back instead of copied from mode, so ModeAsBefore compares with what the terminal really
  // took.
  tcgetattr(slave_, &before_);
}

PtyRun::~PtyRun() {
  if (pid_ > 0) {
    // Before the child has reached setsid there is no such group and this kill fails; the next
    // one, to the child alone, covers that case.
    kill(-pid_, SIGKILL);  // the child leads its own session: its whole group
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
  close(slave_);
}

void PtyRun::Start(const std::function<int()>& body, const fs::path& dir, const fs::path& err) {
  if (pid_ > 0) throw std::logic_error("the child of this terminal still runs");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Opened before the chdir below, so a relative err is resolved against the parent's directory,
    // not dir.
    const int err_fd = err.empty() ? slave_ : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // setsid must come first: only a session leader without a terminal can take one as its
    // controlling terminal.
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, 0) != 0 ||
        dup2(slave_, 1) != 1 || err_fd < 0 || dup2(err_fd, 2) != 2 ||
        (!dir.empty() && chdir(dir.c_str()) != 0)) {
      _exit(126);
    }
    close(master_);
    close(slave_);
    if (err_fd != slave_) close(err_fd);
    ResetSignalsAsAShellWould();
    // A child ended by SIGQUIT leaves no core file behind.
    struct rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    // Applied after TERM and NO_COLOR are set up, so the options win over both.
    for (const auto& [name, value] : options_.environment) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    int status = 101;
    try {
      status = body();
    } catch (...) {
    }
    // _exit keeps the child out of the test runner's exit handlers. It does not flush stdio, so
    // the body must flush what it printed. Only the low 8 bits arrive: 256 would read as 0.
    _exit(status);
  }
  started_ = Clock::now();
}

void PtyRun::Start(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& err) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  Start(
      [&args] {
        // Returns only on failure. No PATH search is made, and a relative argv[0] is resolved
        // after the change to dir.
        execv(args[0], args.data());
        return 127;
      },
      dir, err);
}

::testing::AssertionResult PtyRun::ReadUntil(const std::function<bool()>& done, const std::string& what) {
  const auto deadline = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > deadline || !Running()) {
      // The child may have written its last bytes just before it ended, so what is left is read
      // and done asked once more before failing.
      ReadAllThere();
      if (done()) break;
      return ::testing::AssertionFailure() << what << " never came; the terminal shows:\n"
                                           << screen_.Text();
    }
    ReadSome(20);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtyRun::ReadUntilShown(const std::string& text) {
  return ReadUntil([&] { return screen_.Shows(text); }, "\"" + text + "\"");
}

::testing::AssertionResult PtyRun::ReadUntilWritten(const std::string& bytes, std::size_t from) {
  // Taking output().size() before an action and passing it as from keeps an earlier match from
  // counting.
  return ReadUntil([&] { return output_.find(bytes, from) != std::string::npos; },
                   ::testing::PrintToString(bytes) + " written");
}

void PtyRun::ReadFor(Clock::duration how_long) {
  const auto until = Clock::now() + how_long;
  while (Clock::now() < until && Running()) ReadSome(1);
}

bool PtyRun::Signal(int signo) { return pid_ > 0 && kill(pid_, signo) == 0; }

void PtyRun::Type(const std::string& keys) {
  // While echo is on, the terminal sends typed bytes back, so they turn up in output_ and on
  // screen_ too. A partial write throws as well.
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("cannot type on the terminal");
  }
}

void PtyRun::Resize(int rows, int columns) {
  ReadAllThere();  // what was drawn for the old size lands on the old size
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
  screen_.Resize(rows, columns);
}

int PtyRun::Wait() {
  const auto deadline = Clock::now() + kPatience;
  while (Running()) {
    // The child is left running; a later Wait can go on, or the destructor kills it.
    if (Clock::now() > deadline) return -1;
    ReadSome(5);
  }
  ReadAllThere();
  // The raw wait status, to be taken apart with WIFEXITED and the like: exit status 3 is 768 here.
  return status_;
}

bool PtyRun::Running() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) {
    // Once reaped, the pid may be given to another process, so it is forgotten. This also lets
    // Start run again on the same terminal.
    pid_ = -1;
    ended_ = Clock::now();
    return false;
  }
  return true;
}

struct termios PtyRun::Mode() const {
  struct termios now {};
  tcgetattr(slave_, &now);
  return now;
}

bool PtyRun::Raw() const {
  const struct termios now = Mode();
  // A mode from cfmakeraw does not pass, since that clears ISIG too.
  return (now.c_lflag & (ECHO | ICANON)) == 0 && (now.c_lflag & ISIG) != 0;
}

::testing::AssertionResult PtyRun::ModeAsBefore() const {
  const struct termios after = Mode();
  auto result = ::testing::AssertionSuccess();
  bool same = true;
  auto compare = [&](const char* what, unsigned long was, unsigned long is) {
    // A later difference replaces the message of an earlier one. Values are in octal: a VMIN going
    // from 1 to 0 gives "VMIN was 01, is 00".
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
  // Equal modes prove nothing if these flags were off from the start, so that fails too.
  if (same && (after.c_lflag & (ECHO | ICANON | ISIG)) != (ECHO | ICANON | ISIG)) {
    return ::testing::AssertionFailure() << "echo, line mode or signals off before the child";
  }
  return result;
}

bool PtyRun::ReadSome(int timeout_ms) {
  struct pollfd wait {master_, POLLIN, 0};
  if (poll(&wait, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  return true;
}

void PtyRun::ReadAllThere() {
  while (ReadSome(0)) {
  }
}

}  // namespace rt::testing
