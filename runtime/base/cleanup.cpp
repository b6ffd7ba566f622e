#include "runtime/base/cleanup.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace rt {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Fixed storage so that the handlers touch no heap.
constexpr int kSlots = 64;
constexpr int kPathMax = 4096;
char temp_paths[kSlots][kPathMax];
std::atomic<bool> temp_used[kSlots];

std::atomic<bool> terminal_set{false};
int terminal_fd = -1;
struct termios terminal_original;
struct termios terminal_taken;
bool terminal_retake = false;
// Two buffers for the reset bytes: a new text is written into the one the
// handlers do not read, then `reset_current` switches to it.
constexpr size_t kResetMax = 256;
char terminal_reset[2][kResetMax];
size_t terminal_reset_length[2] = {0, 0};
std::atomic<int> reset_current{0};

std::atomic<bool> redraw_requested{false};
std::atomic<bool> interrupt_asked{false};
std::atomic<bool> interrupt_pending{false};
// The ending notice, in two buffers as the reset bytes are.
char ending_notice[2][kResetMax];
size_t ending_notice_length[2] = {0, 0};
std::atomic<int> notice_current{0};
// The pipe a handler writes a byte into when it asks for a redraw: a wait
// that began just before the signal still wakes up.
int wake_pipe[2] = {-1, -1};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handlers need lock-free flags");

void GiveTerminalBack(int when) {
  if (!terminal_set.load()) return;
  tcsetattr(terminal_fd, when, &terminal_original);
  const int current = reset_current.load();
  ssize_t ignored = write(terminal_fd, terminal_reset[current], terminal_reset_length[current]);
  (void)ignored;
}

// Wakes a wait for a key.
void Wake() {
  if (wake_pipe[1] >= 0) {
    ssize_t ignored = write(wake_pipe[1], "r", 1);  // a full pipe wakes up anyway
    (void)ignored;
  }
}

void EndHandler(int signo) {
  if (signo == SIGINT && interrupt_asked.load()) {
    const int saved_errno = errno;
    interrupt_pending.store(true);
    Wake();
    errno = saved_errno;
    return;
  }
  // Typed-ahead keys are dropped with the mode: they were meant for this program.
  GiveTerminalBack(TCSAFLUSH);
  for (int i = 0; i < kSlots; ++i) {
    if (temp_used[i].load()) unlink(temp_paths[i]);
  }
  const int notice = notice_current.load();
  if (ending_notice_length[notice] > 0) {
    ssize_t ignored = write(STDERR_FILENO, ending_notice[notice], ending_notice_length[notice]);
    (void)ignored;
  }
  signal(signo, SIG_DFL);
  raise(signo);
}

void RequestRedraw() {
  redraw_requested.store(true);
  Wake();
}

// After a stop: the terminal taken again and the screen drawn whole, when
// the program is the terminal's foreground job. Continued in the background
// (bg) it leaves the shell's terminal alone until fg continues it again.
void TakeTerminalAgain() {
  if (terminal_set.load() && tcgetpgrp(terminal_fd) != getpgrp()) return;
  if (terminal_set.load() && terminal_retake) tcsetattr(terminal_fd, TCSADRAIN, &terminal_taken);
  RequestRedraw();
}

void StopHandler(int signo) {
  const int saved_errno = errno;
  GiveTerminalBack(TCSADRAIN);
  // The default action stops the process once the signal is unblocked;
  // it goes on from here when continued.
  signal(signo, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signo);
  raise(signo);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  struct sigaction again;
  memset(&again, 0, sizeof again);
  again.sa_handler = StopHandler;
  sigfillset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(signo, &again, nullptr);
  // Also where the stop was refused: a process group no shell can continue
  // (an orphaned one) is not stopped, and goes on at once.
  TakeTerminalAgain();
  errno = saved_errno;
}

void ContinueHandler(int) {
  const int saved_errno = errno;
  TakeTerminalAgain();
  errno = saved_errno;
}

void ResizeHandler(int) {
  const int saved_errno = errno;
  RequestRedraw();
  errno = saved_errno;
}

// Installs `handler` for `signo`, except where the signal was ignored.
void Catch(int signo, void (*handler)(int), bool restart) {
  struct sigaction previous;
  if (sigaction(signo, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  // Restarted system calls keep file reads and writes whole; the keyboard
  // waits in poll(), which a handler always interrupts, so it still sees
  // a continue or a resize at once.
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signo, &action, nullptr);
}

}  // namespace

void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int signo : kEndingSignals) Catch(signo, EndHandler, false);
    Catch(SIGTSTP, StopHandler, true);
    Catch(SIGCONT, ContinueHandler, true);
    Catch(SIGWINCH, ResizeHandler, true);
  });
}

DeferredSignals::DeferredSignals() {
  sigset_t deferred;
  sigemptyset(&deferred);
  for (int signo : kEndingSignals) sigaddset(&deferred, signo);
  pthread_sigmask(SIG_BLOCK, &deferred, &previous_);
}

DeferredSignals::~DeferredSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int RegisterTempFile(const std::string& path) {
  if (path.size() >= static_cast<size_t>(kPathMax)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (temp_used[i].load()) continue;
    memcpy(temp_paths[i], path.c_str(), path.size() + 1);
    temp_used[i].store(true);
    return i;
  }
  return -1;
}

void ReleaseTempFile(int slot) {
  if (slot >= 0 && slot < kSlots) temp_used[slot].store(false);
}

void SetTerminalRestore(int fd, const struct termios& original, const struct termios* taken,
                        const std::string& reset) {
  terminal_set.store(false);
  terminal_fd = fd;
  terminal_original = original;
  terminal_retake = taken != nullptr;
  if (taken != nullptr) terminal_taken = *taken;
  SetTerminalReset(reset);
  terminal_set.store(true);
}

void SetTerminalReset(const std::string& reset) {
  const int next = 1 - reset_current.load();
  const size_t length = reset.size() < kResetMax ? reset.size() : kResetMax;
  memcpy(terminal_reset[next], reset.data(), length);
  terminal_reset_length[next] = length;
  reset_current.store(next);
}

void ClearTerminalRestore() { terminal_set.store(false); }

bool TakeRedrawRequest() { return redraw_requested.exchange(false); }

void AskOnInterrupt(bool on) {
  if (!on) interrupt_pending.store(false);
  interrupt_asked.store(on);
}

bool TakeInterrupt() { return interrupt_pending.exchange(false); }

void SetEndingNotice(const std::string& notice) {
  const int next = 1 - notice_current.load();
  const size_t length = notice.size() < kResetMax ? notice.size() : kResetMax - 1;
  memcpy(ending_notice[next], notice.data(), length);
  ending_notice_length[next] = length;
  notice_current.store(next);
}

int RedrawWakeFd() { return wake_pipe[0]; }

void DrainRedrawWake() {
  char bytes[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace rt
