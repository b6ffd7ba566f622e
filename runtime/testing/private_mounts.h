#pragma once
// A part of a test run in a child process whose standing differs from the
// test's: bind mounts in a mount namespace of its own, so that nothing
// outside the child ever sees them (the second path a bind mount, a disk
// mounted twice or a network share gives one directory, on the real file
// system; an overlay, which shows a folder's files under another device),
// or another user's rights over files.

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

// An overlay mount: `mount_point` shows the files of `upper` over those of
// `lower`, and every change made through it lands in `upper`, under a
// device of the overlay's own (as a FUSE mount or a network share of a
// folder of this machine does too). All four are existing directories;
// `work` is the overlay's own, on the file system of `upper`.
struct OverlayMount {
  std::string lower;
  std::string upper;
  std::string work;
  std::string mount_point;
};

// Runs `body` in a child process with its own mount namespace, in which
// every bind (then every overlay) is made, and gives what the body returns (its observations,
// as text; the child can report no test failure itself). The changes the
// body makes to files stay, for the test to look at. When no namespace or
// bind can be made here (no privilege, no user namespaces), gives nothing
// and says why in *why_not.
std::optional<std::string> InPrivateMounts(const std::vector<BindMount>& binds,
                                           const std::function<std::string()>& body,
                                           std::string* why_not);
std::optional<std::string> InPrivateMounts(const std::vector<BindMount>& binds,
                                           const std::vector<OverlayMount>& overlays,
                                           const std::function<std::string()>& body,
                                           std::string* why_not);

// Runs `body` in a child process as a user without privileges over files
// (as root: the user numbered 65534, "nobody"; as any other user: that
// user), and gives what the body returns, as InPrivateMounts does: for the
// cases of files that another user made and this one may not open. Gives
// nothing, saying why in *why_not, when no such user can be taken.
std::optional<std::string> AsUnprivilegedUser(const std::function<std::string()>& body,
                                              std::string* why_not);

}  // namespace rt::testing
