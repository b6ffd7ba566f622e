// The command line of every installed program, through the real
// executables: what each argument list prints on standard output and
// standard error and the exit status, and a standard output that cannot be
// written (/dev/full) for the help, the version and a whole screen log.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zelmora-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Runs `program` with `arguments` in `cwd`, standard input from /dev/null,
// standard output into `out_path` (a file of the scratch directory unless
// given, e.g. /dev/full; closed for "-"), standard error into a file.
Result Start(const std::string& program, const std::vector<std::string>& arguments,
           const fs::path& cwd, const Scratch& scratch, const std::string& out_path = "") {
  const fs::path out_file = out_path.empty() ? scratch.dir() / "stdout" : fs::path(out_path);
  const fs::path err_file = scratch.dir() / "stderr";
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
  if (out_path.empty()) result.out = Read(out_file);
  result.err = Read(err_file);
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

// What every program keeps to; the finer points of one parser (prefixes,
// operands, "--") are the unit tests' of that parser.
TEST(CommandLine, ArgumentListsGiveTheirOutputAndStatus) {
  enum Shows { kHelp, kVersion, kRefusal };
  struct Case {
    std::vector<std::string> arguments;
    Shows shows;
    std::string refused;  // the argument the refusal names
  };
  const std::vector<Case> cases = {
      {{"--help"}, kHelp, ""},
      {{"--help", "--version"}, kHelp, ""},
      {{"--help", "--bogus"}, kHelp, ""},
      {{"--version"}, kVersion, ""},
      {{"--version", "--help"}, kVersion, ""},
      {{"--bogus"}, kRefusal, "--bogus"},
      {{"--bogus", "--help"}, kRefusal, "--bogus"},
      {{"stray"}, kRefusal, "stray"},
  };
  Scratch scratch;
  for (const std::string& program : Programs()) {
    const std::string name = NameOf(program);
    for (const Case& c : cases) {
      std::string shown = name;
      for (const std::string& argument : c.arguments) shown += " " + argument;
      SCOPED_TRACE(shown);
      const Result result = Start(program, c.arguments, scratch.dir(), scratch);
      switch (c.shows) {
        case kHelp:
          EXPECT_EQ(result.status, 0);
          EXPECT_TRUE(StartsWith(result.out, "Usage: " + name)) << result.out;
          EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
          EXPECT_EQ(result.err, "");
          break;
        case kVersion: {
          EXPECT_EQ(result.status, 0);
          const std::string first_line = result.out.substr(0, result.out.find('\n'));
          EXPECT_TRUE(StartsWith(first_line, name + " ")) << first_line;
          EXPECT_NE(first_line.find(" " ZELMORA_VERSION), std::string::npos) << first_line;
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
  Scratch scratch;
  for (const std::string& program : Programs()) {
    for (const std::string option : {"--help", "--version"}) {
      const std::string name = NameOf(program);
      SCOPED_TRACE(name + " " + option + " >/dev/full");
      const Result result = Start(program, {option}, scratch.dir(), scratch, "/dev/full");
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
  Scratch scratch;
  const fs::path logged = scratch.dir() / "logged";
  fs::copy(SAMPLE_SUITE, logged, fs::copy_options::recursive);
  ASSERT_EQ(Start(dietscan, {}, logged, scratch).status, 0);

  struct Case {
    std::string out_path;
    std::string cause;
  };
  for (const Case& c : {Case{"/dev/full", "disk full"}, Case{"-", "Bad file descriptor"}}) {
    SCOPED_TRACE(c.out_path);
    const fs::path suite = scratch.dir() / "suite";
    fs::remove_all(suite);
    fs::copy(SAMPLE_SUITE, suite, fs::copy_options::recursive);
    const Result result = Start(dietscan, {}, suite, scratch, c.out_path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dietscan: cannot write to standard output: " + c.cause + "\n");
    for (const std::string& name : results) {
      EXPECT_EQ(Read(suite / "MORVADEX" / name), Read(logged / "MORVADEX" / name)) << name;
    }
  }
}

}  // namespace
