#include "runtime/testing/private_mounts.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace rt::testing {

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  ::close(fd);
  return written;
}

// A mount namespace for this process: as root directly, else inside a
// user namespace that maps this user to its root. Empty, or why not.
std::string EnterMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return {};
  const int direct = errno;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return std::string("unshare(CLONE_NEWNS): ") + std::strerror(direct) +
           "; with a user namespace: " + std::strerror(errno);
  }
  if (!WriteFile("/proc/self/setgroups", "deny") ||
      !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return "the user namespace's id maps cannot be written";
  }
  return {};
}

std::string MakeMounts(const std::vector<BindMount>& binds,
                       const std::vector<OverlayMount>& overlays) {
  if (std::string why = EnterMountNamespace(); !why.empty()) return why;
  // Nothing mounted here reaches the namespace the test runs in.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making / private: ") + std::strerror(errno);
  }
  for (const BindMount& bind : binds) {
    if (::mount(bind.target.c_str(), bind.mount_point.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return "mount --bind " + bind.target + " " + bind.mount_point + ": " + std::strerror(errno);
    }
    if (bind.read_only &&
        ::mount(nullptr, bind.mount_point.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                nullptr) != 0) {
      return "remounting " + bind.mount_point + " read-only: " + std::strerror(errno);
    }
  }
  for (const OverlayMount& overlay : overlays) {
    const std::string options = "lowerdir=" + overlay.lower + ",upperdir=" + overlay.upper +
                                ",workdir=" + overlay.work;
    if (::mount("overlay", overlay.mount_point.c_str(), "overlay", 0, options.c_str()) != 0) {
      return "mount -t overlay -o " + options + " overlay " + overlay.mount_point + ": " +
             std::strerror(errno);
    }
  }
  return {};
}

// Runs `body` in a child process once `prepare` has made it what the
// body needs (empty, or why it cannot be made).
std::optional<std::string> InChild(const std::function<std::string()>& prepare,
                                   const std::function<std::string()>& body,
                                   std::string* why_not) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *why_not = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    *why_not = std::string("fork: ") + std::strerror(errno);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // "N" and why not, or "Y" and what the body saw.
    std::string report;
    if (std::string why = prepare(); !why.empty()) {
      report = "N" + why;
    } else {
      try {
        report = "Y" + body();
      } catch (const std::exception& e) {
        report = std::string("Ythe body threw: ") + e.what();
      }
    }
    _exit(WriteAll(pipe_fds[1], report) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    report.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (report.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why_not = "the child process ended without a report";
    return std::nullopt;
  }
  if (report[0] == 'N') {
    *why_not = report.substr(1);
    return std::nullopt;
  }
  return report.substr(1);
}

}  // namespace

std::optional<std::string> InPrivateMounts(const std::vector<BindMount>& binds,
                                           const std::function<std::string()>& body,
                                           std::string* why_not) {
  return InChild([&] { return MakeMounts(binds, {}); }, body, why_not);
}

std::optional<std::string> InPrivateMounts(const std::vector<BindMount>& binds,
                                           const std::vector<OverlayMount>& overlays,
                                           const std::function<std::string()>& body,
                                           std::string* why_not) {
  return InChild([&] { return MakeMounts(binds, overlays); }, body, why_not);
}

std::optional<std::string> AsUnprivilegedUser(const std::function<std::string()>& body,
                                              std::string* why_not) {
  const auto become = []() -> std::string {
    if (::geteuid() != 0) return {};
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      return std::string("no unprivileged user to run as: ") + std::strerror(errno);
    }
    return {};
  };
  return InChild(become, body, why_not);
}

}  // namespace rt::testing
