// The command line of every installed program, through the real
// executables: what each argument list prints on standard output and
// standard error and the exit status, and a standard output that cannot be
// written (/dev/full) for the help, the version and a whole screen log.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using rt::testing::ReadWholeFile;
using rt::testing::ScratchDirectory;

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs `program` with `arguments` in `cwd`, standard input from /dev/null,
// standard output into `out_path` (a file of the scratch directory unless
// given, e.g. /dev/full; closed for "-"), standard error into a file.
Result Start(const std::string& program, const std::vector<std::string>& arguments,
           const fs::path& cwd, const ScratchDirectory& scratch,
           const std::string& out_path = "") {
  const fs::path out_file = out_path.empty() ? scratch.path() / "stdout" : fs::path(out_path);
  const fs::path err_file = scratch.path() / "stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) {
      _exit(127);
    }
    if (out_path == "-") {
      close(1);
    } else {
      const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0) _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Result result;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (out_path.empty()) result.out = ReadWholeFile(out_file);
  result.err = ReadWholeFile(err_file);
  return result;
}

// The programs under test: "path:path:..." from the build.
std::vector<std::string> Programs() {
  std::vector<std::string> programs;
  std::istringstream paths(ZELMORA_PROGRAM_PATHS);
  for (std::string path; std::getline(paths, path, ':');) {
    if (!path.empty()) programs.push_back(path);
  }
  return programs;
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The tables below run over this list: an empty one would pass them all.
TEST(CommandLine, TheProgramsAreThere) {
  const std::vector<std::string> programs = Programs();
  ASSERT_FALSE(programs.empty());
  for (const std::string& program : programs) EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
}

// What every program keeps to, and the report's own options; the finer
// points of the parser (prefixes, operands, "--") are its unit tests'.
TEST(CommandLine, ArgumentListsGiveTheirOutputAndStatus) {
  enum Shows { kHelp, kVersion, kRefusal };
  struct Case {
    std::vector<std::string> arguments;
    Shows shows;
    std::string refused;  // the argument the refusal names
    std::string only = {};  // the one program the case is for; empty for all
  };
  const std::vector<Case> cases = {
      {{"--help"}, kHelp, ""},
      {{"--hel"}, kHelp, ""},
      {{"--help", "--version"}, kHelp, ""},
      {{"--help", "--bogus"}, kHelp, ""},
      {{"stray", "--help"}, kHelp, ""},
      {{"--version"}, kVersion, ""},
      {{"--v"}, kVersion, ""},
      {{"--version", "--help"}, kVersion, ""},
      {{"--bogus"}, kRefusal, "--bogus"},
      {{"--bogus", "--help"}, kRefusal, "--bogus"},
      {{"--help=yes"}, kRefusal, "--help"},
      {{"-h"}, kRefusal, "h"},
      {{"stray"}, kRefusal, "stray"},
      {{"--", "--help"}, kRefusal, "--help"},
      {{"--csv"}, kRefusal, "--csv", "dietscan"},
      {{"--csv", "--help"}, kHelp, "", "dietreport"},
      {{"--user"}, kRefusal, "--user", "dietreport"},
      {{"--us", "0"}, kRefusal, "0", "dietreport"},
      {{"--ascii", "stray"}, kRefusal, "stray", "dietreport"},
  };
  ScratchDirectory scratch("cli");
  for (const std::string& program : Programs()) {
    const std::string name = NameOf(program);
    for (const Case& c : cases) {
      if (!c.only.empty() && c.only != name) continue;
      std::string shown = name;
      for (const std::string& argument : c.arguments) shown += " " + argument;
      SCOPED_TRACE(shown);
      const Result result = Start(program, c.arguments, scratch.path(), scratch);
      switch (c.shows) {
        case kHelp:
          EXPECT_EQ(result.status, 0);
          EXPECT_TRUE(StartsWith(result.out, "Usage: " + name)) << result.out;
          // The list of options ends with the two every program has.
          EXPECT_NE(result.out.find("\nOptions:\n"), std::string::npos) << result.out;
          EXPECT_NE(result.out.find("show this help and exit\n  --version  "), std::string::npos)
              << result.out;
          EXPECT_TRUE(result.out.ends_with(" show the version and exit\n")) << result.out;
          EXPECT_EQ(result.err, "");
          break;
        case kVersion: {
          EXPECT_EQ(result.status, 0);
          const size_t end = result.out.find('\n');
          EXPECT_EQ(result.out.substr(0, end), name + " (zelmora) " ZELMORA_VERSION);
          EXPECT_TRUE(StartsWith(result.out.substr(end + 1), "Copyright (C) ")) << result.out;
          EXPECT_NE(result.out.find(" licence"), std::string::npos) << result.out;
          EXPECT_EQ(result.err, "");
          break;
        }
        case kRefusal: {
          EXPECT_EQ(result.status, 2);
          EXPECT_EQ(result.out, "");
          // One line naming the argument, then where to look.
          const size_t end = result.err.find('\n');
          ASSERT_NE(end, std::string::npos) << result.err;
          const std::string first_line = result.err.substr(0, end);
          EXPECT_TRUE(StartsWith(first_line, name + ": ")) << first_line;
          EXPECT_NE(first_line.find("'" + c.refused + "'"), std::string::npos) << first_line;
          EXPECT_EQ(result.err.substr(end + 1),
                    "Try '" + name + " --help' for more information.\n");
          break;
        }
      }
    }
  }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  ScratchDirectory scratch("cli");
  for (const std::string& program : Programs()) {
    for (const std::string option : {"--help", "--version"}) {
      const std::string name = NameOf(program);
      SCOPED_TRACE(name + " " + option + " >/dev/full");
      const Result result = Start(program, {option}, scratch.path(), scratch, "/dev/full");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err,
                name + ": cannot write to standard output: disk full\n");
    }
  }
}

// The screen log of a whole analysis going to a full disk, or to a closed
// standard output: the run is reported as failed, and the results, which
// are on another disk, are written all the same, exactly as with the log
// written.
TEST(CommandLine, AScreenLogThatCannotBeWrittenIsAFailure) {
  std::string dietscan;
  for (const std::string& program : Programs()) {
    if (NameOf(program) == "dietscan") dietscan = program;
  }
  ASSERT_FALSE(dietscan.empty());
  const std::string results[] = {"12345678.9H", "12345678.9L", "12345678.9M", "12345678.9N"};
  ScratchDirectory scratch("cli");
  const fs::path logged = scratch.path() / "logged";
  fs::copy(SAMPLE_SUITE, logged, fs::copy_options::recursive);
  ASSERT_EQ(Start(dietscan, {}, logged, scratch).status, 0);

  struct Case {
    std::string out_path;
    std::string cause;
  };
  for (const Case& c : {Case{"/dev/full", "disk full"}, Case{"-", "Bad file descriptor"}}) {
    SCOPED_TRACE(c.out_path);
    const fs::path suite = scratch.path() / "suite";
    fs::remove_all(suite);
    fs::copy(SAMPLE_SUITE, suite, fs::copy_options::recursive);
    const Result result = Start(dietscan, {}, suite, scratch, c.out_path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dietscan: cannot write to standard output: " + c.cause + "\n");
    for (const std::string& name : results) {
      EXPECT_EQ(ReadWholeFile(suite / "MORVADEX" / name), ReadWholeFile(logged / "MORVADEX" / name)) << name;
    }
  }
}

}  // namespace
