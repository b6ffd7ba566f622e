#include "runtime/testing/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace rt::testing {

ChildEnd RunInChild(const std::function<void()>& body) {
  ChildEnd end;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return end;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return end;
  }
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::dup2(pipe_fds[1], STDERR_FILENO) != STDERR_FILENO) ::_exit(126);
    ::close(pipe_fds[1]);
    body();
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      end.err.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return end;
  }
  end.status = status;
  return end;
}

}  // namespace rt::testing
