#include "runtime/cleanup.h"

#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace rt {

namespace {

// Fixed storage so that the handler touches no heap.
constexpr int kSlots = 64;
constexpr int kPathMax = 4096;
char temp_paths[kSlots][kPathMax];
std::atomic<bool> temp_used[kSlots];

std::atomic<bool> terminal_set{false};
int terminal_fd = -1;
struct termios terminal_attributes;
char terminal_reset[256];
size_t terminal_reset_length = 0;

void Handler(int signo) {
  if (terminal_set.load()) {
    tcsetattr(terminal_fd, TCSAFLUSH, &terminal_attributes);
    ssize_t ignored = write(terminal_fd, terminal_reset, terminal_reset_length);
    (void)ignored;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (temp_used[i].load()) unlink(temp_paths[i]);
  }
  signal(signo, SIG_DFL);
  raise(signo);
}

}  // namespace

void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = Handler;
    sigfillset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
  });
}

DeferredSignals::DeferredSignals() {
  sigset_t deferred;
  sigemptyset(&deferred);
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&deferred, signo);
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

void SetTerminalRestore(int fd, const struct termios& attributes, const std::string& reset) {
  terminal_set.store(false);
  terminal_fd = fd;
  terminal_attributes = attributes;
  terminal_reset_length = reset.size() < sizeof terminal_reset ? reset.size() : sizeof terminal_reset;
  memcpy(terminal_reset, reset.data(), terminal_reset_length);
  terminal_set.store(true);
}

void ClearTerminalRestore() { terminal_set.store(false); }

}  // namespace rt
