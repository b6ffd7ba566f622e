#include "runtime/testing/child_signals.h"

#include <signal.h>

#include <initializer_list>

namespace rt::testing {

void ResetSignalsAsAShellWould() {
  for (int signo : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH}) signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace rt::testing
