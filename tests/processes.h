#pragma once
// The built programs as processes: started in a folder with standard input
// from /dev/null, standard output into a file (or thrown away) and standard
// error into a file, and waited for with a deadline (a run still going then
// is killed). Nothing here asserts on time.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/testing/scratch_directory.h"

namespace processes {

namespace fs = std::filesystem;

// Longer than a terminal test's: a case here runs programs many times.
constexpr auto kRunPatience = std::chrono::seconds(30);

struct Ended {
  int status = -1;  // the wait status; -1 when it did not end in time
  std::string out, err;
};

// Starts `program` with `arguments` in `dir`, its standard error into
// `err` and its standard output into `out`; `limit` bytes (when not 0) is
// the file size limit of the process.
inline pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& dir, const fs::path& err, rlim_t limit = 0,
                   const fs::path& out = "/dev/null") {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out_fd < 0 || err_fd < 0 || dup2(in, 0) != 0 || dup2(out_fd, 1) != 1 ||
        dup2(err_fd, 2) != 2 || chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    if (limit != 0) {
      const struct rlimit size {limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

inline int Wait(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kRunPatience;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// A whole run; what it wrote on its standard output and error, kept in a
// scratch folder of the run's own that is gone when the run is read.
inline Ended RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                      const fs::path& dir, rlim_t limit = 0) {
  const rt::testing::ScratchDirectory outputs("run");
  const fs::path err = outputs.path() / "stderr";
  const fs::path out = outputs.path() / "stdout";
  Ended ended;
  ended.status = Wait(Start(program, arguments, dir, err, limit, out));
  ended.out = rt::testing::ReadWholeFile(out);
  ended.err = rt::testing::ReadWholeFile(err);
  return ended;
}

inline bool Exited(const Ended& ended, int code) {
  return ended.status != -1 && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == code;
}

inline bool Killed(const Ended& ended) {
  return ended.status != -1 && WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGKILL;
}

// Every name in a data directory that is no file of the suite (they all
// begin with a dot): temporaries, the commit record, the lock.
inline std::vector<std::string> MachineryIn(const fs::path& data) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') found.push_back(name);
  }
  return found;
}

}  // namespace processes
