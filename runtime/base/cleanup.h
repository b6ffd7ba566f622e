#pragma once
// What the process does on a signal, with only async-signal-safe work
// (tcsetattr, write, unlink, sigprocmask):
//
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT end it: the terminal is restored and
//   temporary files removed, the ending notice (if any) written on standard
//   error, then the signal's default action ends it. While interrupts are
//   asked about (AskOnInterrupt), SIGINT is noted instead, for the program
//   to ask its user what to do.
// - SIGTSTP (Ctrl-Z) stops it with the terminal given back as it was found
//   (mode, colours, cursor shown below the screen); SIGCONT (fg) takes the
//   terminal again (raw mode) and asks for the whole screen to be drawn.
// - SIGWINCH (a new terminal size) asks for the whole screen to be drawn.
//
// A signal that was ignored when the program started (nohup, a background
// job of a shell without job control) stays ignored.

#include <signal.h>

#include <string>

struct termios;

namespace rt {

// Installs the handlers once; later calls do nothing.
void InstallSignalCleanup();

// While one exists, the signals that end the process wait: a signal that
// comes meanwhile is delivered when the last one ends. For steps that must
// not be cut in two, such as creating a temporary and registering it, or
// renaming several files that replace their old versions together.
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

// The terminal state to give back on a signal: the attributes found, the
// attributes to take again after a stop (null: the mode is left alone), and
// the bytes that reset colours and put the cursor below the screen. Clear
// when the terminal is restored.
void SetTerminalRestore(int fd, const struct termios& original, const struct termios* taken,
                        const std::string& reset);
// New reset bytes (the terminal changed its size), for a registered terminal.
void SetTerminalReset(const std::string& reset);
void ClearTerminalRestore();

// While on, SIGINT (Ctrl-C) ends nothing: it is noted and a wait for a key
// wakes up (RedrawWakeFd), for a program with unsaved work that can ask its
// user at a terminal what to do with it. TakeInterrupt tells, once, that
// one came.
void AskOnInterrupt(bool on);
bool TakeInterrupt();

// The line written on standard error when a signal ends the process, such
// as what it leaves undone; empty for none. At most 255 bytes are kept.
void SetEndingNotice(const std::string& notice);

// Whether the whole screen must be drawn again (the program was continued
// after a stop, or the terminal changed its size) since the last call.
bool TakeRedrawRequest();

// A descriptor that turns readable when a redraw is asked for, so that a
// wait for a key can include it (-1 before InstallSignalCleanup); and the
// emptying of it once seen.
int RedrawWakeFd();
void DrainRedrawWake();

}  // namespace rt
