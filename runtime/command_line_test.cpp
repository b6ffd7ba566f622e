#include "runtime/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace rt {
namespace {

using Action = CommandLine::Action;

struct ParseCase {
  std::vector<std::string_view> arguments;
  Action action;
  std::string complaint;
};

TEST(CommandLine, TheFirstOptionThatDecidesWins) {
  const std::vector<ParseCase> cases = {
      {{}, Action::kRun, ""},
      {{"--"}, Action::kRun, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"--help", "--version"}, Action::kHelp, ""},
      {{"--version", "--help"}, Action::kVersion, ""},
      {{"--h"}, Action::kHelp, ""},
      {{"--vers"}, Action::kVersion, ""},
      {{"--help", "--bogus"}, Action::kHelp, ""},
      {{"--bogus", "--help"}, Action::kRefuse, "unrecognized option '--bogus'"},
      // Operands wait for the options, as GNU getopt permutes them.
      {{"foo", "--help"}, Action::kHelp, ""},
      {{"--help", "foo"}, Action::kHelp, ""},
      {{"foo", "bar"}, Action::kRefuse, "extra operand 'foo'"},
      {{"-"}, Action::kRefuse, "extra operand '-'"},
      {{""}, Action::kRefuse, "extra operand ''"},
      {{"--", "--help"}, Action::kRefuse, "extra operand '--help'"},
      {{"-h"}, Action::kRefuse, "invalid option -- 'h'"},
      {{"-xv", "--help"}, Action::kRefuse, "invalid option -- 'x'"},
      {{"---help"}, Action::kRefuse, "unrecognized option '---help'"},
      {{"--helpme"}, Action::kRefuse, "unrecognized option '--helpme'"},
      {{"--=x"}, Action::kRefuse, "unrecognized option '--=x'"},
      {{"--help=yes"}, Action::kRefuse, "option '--help' doesn't allow an argument"},
      {{"--ver=1"}, Action::kRefuse, "option '--version' doesn't allow an argument"},
      {{"--HELP"}, Action::kRefuse, "unrecognized option '--HELP'"},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.complaint, c.complaint) << shown;
  }
}

TEST(CommandLine, AnswersOnTheRightStreamWithItsStatus) {
  const std::string usage = "Usage: dietscan\nDoes the analysis.\n";
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({"--help"}, "dietscan", usage, out, err), 0);
    EXPECT_EQ(out.str(), usage +
                             "\nOptions:\n"
                             "  --help     show this help and exit\n"
                             "  --version  show the version and exit\n");
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({"--version"}, "diskload", usage, out, err), 0);
    EXPECT_EQ(out.str().rfind("diskload (zelmora) ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("MIT"), std::string::npos);
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({"x", "-q"}, "disksave", usage, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "disksave: invalid option -- 'q'\n"
              "Try 'disksave --help' for more information.\n");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({}, "dietscan", usage, out, err), std::nullopt);
    EXPECT_EQ(out.str() + err.str(), "");
  }
}

// A descriptor opened for writing, closed at the end of the test.
class Descriptor {
 public:
  explicit Descriptor(const char* path) : fd_(::open(path, O_WRONLY | O_CLOEXEC)) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

TEST(DescriptorBuffer, KeepsTheCauseOfTheFirstFailedWrite) {
  Descriptor full("/dev/full");
  ASSERT_GE(full.fd(), 0);
  DescriptorBuffer buffer(full.fd());
  std::ostream out(&buffer);
  out << "a frame\n";
  EXPECT_EQ(buffer.error(), 0);  // still in the buffer
  out.flush();
  EXPECT_FALSE(out);
  EXPECT_EQ(buffer.error(), ENOSPC);
  // Later work (other failing calls) does not change the cause kept.
  EXPECT_NE(::close(-1), 0);
  EXPECT_EQ(buffer.error(), ENOSPC);
}

TEST(DescriptorBuffer, WritesEverythingThatIsMoreThanItsBuffer) {
  char path[] = "/tmp/zelmora-output-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i) + "\n";
  {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    out << text;
    out.flush();
    EXPECT_TRUE(out);
    EXPECT_EQ(buffer.error(), 0);
  }
  std::string read_back(text.size() + 1, '\0');
  const ssize_t n = ::pread(fd, read_back.data(), read_back.size(), 0);
  ::close(fd);
  ::unlink(path);
  ASSERT_GE(n, 0);
  read_back.resize(static_cast<size_t>(n));
  EXPECT_EQ(read_back, text);
}

// Started with standard output closed, a program that opens a file must
// not get descriptor 1 for it, or the screen log would be written into the
// file; what it writes fails and is reported.
TEST(StandardOutput, AClosedStandardOutputIsNotTakenByAFile) {
  EXPECT_EXIT(
      {
        ::close(STDOUT_FILENO);
        StandardOutput output;
        const int file = ::open("/dev/null", O_WRONLY);
        std::cout << "a frame\n";
        std::ostringstream err;
        const int status = output.Finish("dietscan", err, 0);
        const bool ok = file > STDERR_FILENO && status == 1 &&
                        err.str() == "dietscan: cannot write to standard output: Bad file descriptor\n";
        ::_exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OutputStatus, AFailedWriteTurnsSuccessIntoFailure) {
  struct Case {
    bool full;
    int status;
    int expected;
    std::string message;
  };
  const std::vector<Case> cases = {
      {false, 0, 0, ""},
      {false, 2, 2, ""},
      {true, 0, 1, "dietscan: cannot write to standard output: disk full\n"},
      // A run that failed was reported already: its status and message stand.
      {true, 1, 1, ""},
      {true, 2, 2, ""},
  };
  for (const Case& c : cases) {
    Descriptor target(c.full ? "/dev/full" : "/dev/null");
    ASSERT_GE(target.fd(), 0);
    DescriptorBuffer buffer(target.fd());
    std::ostream out(&buffer);
    out << "the last frame\n";  // not flushed: OutputStatus flushes it
    std::ostringstream err;
    EXPECT_EQ(OutputStatus(buffer, "dietscan", err, c.status), c.expected)
        << c.full << " " << c.status;
    EXPECT_EQ(err.str(), c.message);
  }
}

}  // namespace
}  // namespace rt
