#pragma once
// Bind mounts for a test, made in a mount namespace of the test's own (a
// child process), so that nothing outside the child ever sees them: the
// second path a bind mount, a disk mounted twice or a network share gives
// one directory, on the real file system.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt::testing {

struct BindMount {
  std::string target;       // an existing directory
  std::string mount_point;  // an existing directory, where it is mounted again
  bool read_only = false;   // the second path refuses every change
};

// Runs `body` in a child process with its own mount namespace, in which
// every bind is made, and gives what the body returns (its observations,
// as text; the child can report no test failure itself). The changes the
// body makes to files stay, for the test to look at. When no namespace or
// bind can be made here (no privilege, no user namespaces), gives nothing
// and says why in *why_not.
std::optional<std::string> InPrivateMounts(const std::vector<BindMount>& binds,
                                           const std::function<std::string()>& body,
                                           std::string* why_not);

}  // namespace rt::testing
