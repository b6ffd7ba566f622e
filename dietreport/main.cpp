// The report program: run in the suite's directory.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dietreport/dietreport.h"
#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"

namespace {

// Writes all of `data` to a file descriptor; 0 or the errno of the failure.
int WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code error;
  const std::string root = std::filesystem::current_path(error).string();
  if (error) {
    std::cerr << "dietreport: cannot find the current directory: " << error.message() << "\n";
    return 1;
  }
  rt::RealFileSystem fs;
  dietreport::Outcome outcome = dietreport::RunDietReport(args, fs, root, [] {
    WriteAll(STDERR_FILENO, "dietreport: waiting for the diet analysis to finish recording its "
                            "results\n");
  });
  if (int write_error = WriteAll(STDOUT_FILENO, outcome.out)) {
    outcome.err +=
        "dietreport: cannot write to standard output: " + rt::CauseOf(write_error) + "\n";
    if (outcome.status == 0) outcome.status = 1;
  }
  WriteAll(STDERR_FILENO, outcome.err);
  return outcome.status;
}
