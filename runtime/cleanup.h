#pragma once
// What must be undone when the process is ended by SIGINT, SIGTERM or SIGHUP:
// the terminal restored and temporary files removed. The handlers do only
// async-signal-safe work (tcsetattr, write, unlink), then end the process
// with the signal's default action.

#include <signal.h>

#include <string>

struct termios;

namespace rt {

// Installs the handlers once; later calls do nothing.
void InstallSignalCleanup();

// While one exists, SIGINT, SIGTERM and SIGHUP wait: a signal that comes
// meanwhile is delivered when the last one ends. For steps that must not be
// cut in two, such as creating a temporary and registering it, or renaming
// several files that replace their old versions together.
class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

 private:
  sigset_t previous_;  // the signal mask to give back
};

// Files to remove on a signal: temporaries, and a lock file while it is
// held. Register gives a slot for Release.
int RegisterTempFile(const std::string& path);
void ReleaseTempFile(int slot);

// The terminal state to restore on a signal: attributes and the bytes that
// reset colours and show the cursor. Clear when the terminal is restored.
void SetTerminalRestore(int fd, const struct termios& attributes, const std::string& reset);
void ClearTerminalRestore();

}  // namespace rt
