#pragma once
// A part of a test run in a forked child whose ending is the observation: a
// signal that ends it, its exit status, what it wrote on standard error.
// What the child writes comes back through a pipe, so nothing is kept in a
// file (GoogleTest's death tests capture into /tmp whatever TMPDIR says).

#include <functional>
#include <string>

namespace rt::testing {

struct ChildEnd {
  int status = -1;  // the wait status; -1 when no child could be started
  std::string err;  // all the child wrote on standard error
};

// Runs `body` in a child process (standard error into the pipe) that ends
// with status 0 when `body` returns; waits for it.
ChildEnd RunInChild(const std::function<void()>& body);

}  // namespace rt::testing
