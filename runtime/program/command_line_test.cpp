#include "runtime/program/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/testing/child_process.h"
#include "runtime/testing/scratch_directory.h"

namespace rt {
namespace {

using Action = CommandLine::Action;

// The options of the report program, and a set whose names share prefixes.
constexpr OptionSpec kReportOptions[] = {
    {"csv", "", "comma-separated"},
    {"json", "", "one JSON object"},
    {"ascii", "", "bars of '#'"},
    {"user", "NUMBER", "another user"},
};
constexpr OptionSpec kOptionalValue[] = {
    {"sources", "NUTRIENT", "", true},
    {"csv", "", ""},
};
constexpr OptionSpec kCrowdedOptions[] = {
    {"user", "NUMBER", ""},
    {"users", "", ""},
    {"verbose", "", ""},
};

struct ParseCase {
  std::span<const OptionSpec> declared;
  std::vector<std::string_view> arguments;
  Action action;
  std::string complaint;
  std::vector<std::pair<std::string_view, std::string>> given = {};  // name, value
};

TEST(CommandLine, TheFirstOptionThatDecidesWins) {
  const std::span<const OptionSpec> none;
  const std::vector<ParseCase> cases = {
      {none, {}, Action::kRun, ""},
      {none, {"--"}, Action::kRun, ""},
      {none, {"--help"}, Action::kHelp, ""},
      {none, {"--version"}, Action::kVersion, ""},
      {none, {"--help", "--version"}, Action::kHelp, ""},
      {none, {"--version", "--help"}, Action::kVersion, ""},
      {none, {"--h"}, Action::kHelp, ""},
      {none, {"--vers"}, Action::kVersion, ""},
      {none, {"--help", "--bogus"}, Action::kHelp, ""},
      {none, {"--bogus", "--help"}, Action::kRefuse, "unrecognized option '--bogus'"},
      // Operands wait for the options, as GNU getopt permutes them.
      {none, {"foo", "--help"}, Action::kHelp, ""},
      {none, {"--help", "foo"}, Action::kHelp, ""},
      {none, {"foo", "bar"}, Action::kRefuse, "extra operand 'foo'"},
      {none, {"-"}, Action::kRefuse, "extra operand '-'"},
      {none, {""}, Action::kRefuse, "extra operand ''"},
      {none, {"--", "--help"}, Action::kRefuse, "extra operand '--help'"},
      {none, {"-h"}, Action::kRefuse, "invalid option -- 'h'"},
      {none, {"-xv", "--help"}, Action::kRefuse, "invalid option -- 'x'"},
      {none, {"---help"}, Action::kRefuse, "unrecognized option '---help'"},
      {none, {"--helpme"}, Action::kRefuse, "unrecognized option '--helpme'"},
      {none, {"--=x"}, Action::kRefuse, "unrecognized option '--=x'"},
      {none, {"--help=yes"}, Action::kRefuse, "option '--help' doesn't allow an argument"},
      {none, {"--ver=1"}, Action::kRefuse, "option '--version' doesn't allow an argument"},
      {none, {"--HELP"}, Action::kRefuse, "unrecognized option '--HELP'"},
      {none, {"--\x1b[2J"}, Action::kRefuse, "unrecognized option '--\\x1b[2J'"},
      {none, {"\x1b[2J"}, Action::kRefuse, "extra operand '\\x1b[2J'"},
      {none, {"--csv"}, Action::kRefuse, "unrecognized option '--csv'"},

      // A program's own options: flags and an option taking a value.
      {kReportOptions, {}, Action::kRun, ""},
      {kReportOptions,
       {"--csv", "--ascii", "--json", "--csv"},
       Action::kRun,
       "",
       {{"csv", ""}, {"ascii", ""}, {"json", ""}, {"csv", ""}}},
      {kReportOptions, {"--c", "--as", "--j"}, Action::kRun, "", {{"csv", ""}, {"ascii", ""}, {"json", ""}}},
      {kReportOptions, {"--user", "12"}, Action::kRun, "", {{"user", "12"}}},
      {kReportOptions, {"--user=12"}, Action::kRun, "", {{"user", "12"}}},
      {kReportOptions, {"--u=1=2"}, Action::kRun, "", {{"user", "1=2"}}},
      {kReportOptions, {"--user="}, Action::kRun, "", {{"user", ""}}},
      {kReportOptions, {"--us", "1", "--user", "2"}, Action::kRun, "", {{"user", "1"}, {"user", "2"}}},
      // The value is the next argument, whatever it looks like.
      {kReportOptions, {"--user", "--help"}, Action::kRun, "", {{"user", "--help"}}},
      {kReportOptions, {"--user", "--"}, Action::kRun, "", {{"user", "--"}}},
      {kReportOptions, {"--user", ""}, Action::kRun, "", {{"user", ""}}},
      {kReportOptions, {"--user"}, Action::kRefuse, "option '--user' requires an argument"},
      {kReportOptions, {"--csv", "--u"}, Action::kRefuse, "option '--user' requires an argument"},
      {kReportOptions, {"--user", "1", "x"}, Action::kRefuse, "extra operand 'x'"},
      {kReportOptions, {"--csv=yes"}, Action::kRefuse, "option '--csv' doesn't allow an argument"},
      {kReportOptions, {"--csvs"}, Action::kRefuse, "unrecognized option '--csvs'"},
      {kReportOptions, {"-u", "1"}, Action::kRefuse, "invalid option -- 'u'"},
      {kReportOptions, {"--", "--csv"}, Action::kRefuse, "extra operand '--csv'"},
      {kReportOptions, {"foo", "--help"}, Action::kHelp, ""},
      {kReportOptions, {"--csv", "--help", "--bogus"}, Action::kHelp, ""},
      {kReportOptions, {"--csv", "--bogus", "--help"}, Action::kRefuse, "unrecognized option '--bogus'"},
      {kReportOptions, {"--user", "1", "--v"}, Action::kVersion, ""},

      // A value that may be left out is the next argument only when that is
      // no option; "--" ends the options, and the value with them.
      {kOptionalValue, {"--sources"}, Action::kRun, "", {{"sources", ""}}},
      {kOptionalValue, {"--sources", "CALO"}, Action::kRun, "", {{"sources", "CALO"}}},
      {kOptionalValue, {"--so=CALO"}, Action::kRun, "", {{"sources", "CALO"}}},
      {kOptionalValue, {"--sources", "--csv"}, Action::kRun, "", {{"sources", ""}, {"csv", ""}}},
      {kOptionalValue, {"--sources", "-"}, Action::kRun, "", {{"sources", "-"}}},
      {kOptionalValue, {"--sources", "--", "x"}, Action::kRefuse, "extra operand 'x'"},
      {kOptionalValue, {"--sources", "a", "b"}, Action::kRefuse, "extra operand 'b'"},
      {kOptionalValue, {"--sources", "--help"}, Action::kHelp, ""},

      // A full name is never ambiguous; a prefix of several options is.
      {kCrowdedOptions, {"--user", "3", "--users"}, Action::kRun, "", {{"user", "3"}, {"users", ""}}},
      {kCrowdedOptions,
       {"--us=3"},
       Action::kRefuse,
       "option '--us=3' is ambiguous; possibilities: '--user' '--users'"},
      {kCrowdedOptions,
       {"--ve"},
       Action::kRefuse,
       "option '--ve' is ambiguous; possibilities: '--verbose' '--version'"},
      {kCrowdedOptions, {"--vers"}, Action::kVersion, ""},
      {kCrowdedOptions, {"--verb"}, Action::kRun, "", {{"verbose", ""}}},
  };
  for (const ParseCase& c : cases) {
    std::string shown = c.declared.empty() ? "(no options)" : "(" + std::string(c.declared[0].name) + "...)";
    for (const std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    const CommandLine line = ParseCommandLine(c.arguments, c.declared);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.complaint, c.complaint) << shown;
    std::vector<std::pair<std::string_view, std::string>> given;
    for (const GivenOption& option : line.options) given.emplace_back(option.name, option.value);
    EXPECT_EQ(given, c.given) << shown;
  }
}

// A program that takes operands gets them in order, also after "--", with
// its options around them; the first option that decides still wins.
TEST(CommandLine, OperandsWhereAProgramTakesThem) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    std::vector<std::string> operands;
  };
  const std::vector<Case> cases = {
      {{"milk", "--csv", "whole"}, Action::kRun, {"milk", "whole"}},
      {{"--csv", "--", "--help", "-x"}, Action::kRun, {"--help", "-x"}},
      {{"-"}, Action::kRun, {"-"}},
      {{"milk", "--help"}, Action::kHelp, {}},
      {{"milk", "--bogus"}, Action::kRefuse, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, kReportOptions, true);
    EXPECT_EQ(line.action, c.action) << c.arguments[0];
    EXPECT_EQ(line.operands, c.operands) << c.arguments[0];
  }
}

TEST(CommandLine, TheHelpShowsAValueThatMayBeLeftOutInBrackets) {
  EXPECT_EQ(HelpText("Usage: x\n", kOptionalValue),
            "Usage: x\n\nOptions:\n"
            "  --sources [NUTRIENT]  \n"
            "  --csv                 \n"
            "  --help                show this help and exit\n"
            "  --version             show the version and exit\n");
}

TEST(CommandLine, AnswersOnTheRightStreamWithItsStatus) {
  const std::string usage = "Usage: dietscan\nDoes the analysis.\n";
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"--help"}), "dietscan", usage, {}, out, err), 0);
    EXPECT_EQ(out.str(), usage +
                             "\nOptions:\n"
                             "  --help     show this help and exit\n"
                             "  --version  show the version and exit\n");
    EXPECT_EQ(err.str(), "");
  }
  {
    // A program's own options come first, the descriptions aligned past
    // the longest option.
    std::ostringstream out, err;
    const CommandLine line = ParseCommandLine({"--he"}, kReportOptions);
    EXPECT_EQ(AnswerCommandLine(line, "dietreport", usage, kReportOptions, out, err), 0);
    EXPECT_EQ(out.str(), usage +
                             "\nOptions:\n"
                             "  --csv          comma-separated\n"
                             "  --json         one JSON object\n"
                             "  --ascii        bars of '#'\n"
                             "  --user NUMBER  another user\n"
                             "  --help         show this help and exit\n"
                             "  --version      show the version and exit\n");
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"--version"}), "diskload", usage, {}, out, err),
              0);
    EXPECT_EQ(out.str().rfind("diskload (zelmora) ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("MIT"), std::string::npos);
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"x", "-q"}), "disksave", usage, {}, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "disksave: invalid option -- 'q'\n"
              "Try 'disksave --help' for more information.\n");
  }
  {
    std::ostringstream out, err;
    const CommandLine line = ParseCommandLine({"--user"}, kReportOptions);
    EXPECT_EQ(AnswerCommandLine(line, "dietreport", usage, kReportOptions, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "dietreport: option '--user' requires an argument\n"
              "Try 'dietreport --help' for more information.\n");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({}), "dietscan", usage, {}, out, err),
              std::nullopt);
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

// A new file in a scratch folder of the test's own, open for reading and
// writing; the folder and the file are gone at the end.
class ScratchFile {
 public:
  ScratchFile()
      : scratch_("output"),
        fd_(::open((scratch_.path() / "output").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {}
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  testing::ScratchDirectory scratch_;
  int fd_;
};

TEST(DescriptorBuffer, WritesEverythingThatIsMoreThanItsBuffer) {
  const ScratchFile file;
  const int fd = file.fd();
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
  ASSERT_GE(n, 0);
  read_back.resize(static_cast<size_t>(n));
  EXPECT_EQ(read_back, text);
}

TEST(DescriptorBuffer, LargeWritesGoOutAtOnceAndInOrder) {
  // Small writes wait in the buffer; a large one first sends what waits,
  // then goes to the descriptor as it is, before any flush.
  const ScratchFile file;
  const int fd = file.fd();
  ASSERT_GE(fd, 0);
  const auto written = [fd] {
    std::string bytes(1 << 20, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
  };
  const std::string large(DescriptorBuffer::kDirectBytes, 'L');
  const std::string just_below(DescriptorBuffer::kDirectBytes - 1, 'b');
  std::string expected;
  {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    out << "first\n";
    out.write(just_below.data(), static_cast<std::streamsize>(just_below.size()));
    EXPECT_EQ(written(), "");
    out.write(large.data(), static_cast<std::streamsize>(large.size()));
    expected = "first\n" + just_below + large;
    EXPECT_EQ(written(), expected);
    out.write(large.data(), static_cast<std::streamsize>(large.size()));
    expected += large;
    EXPECT_EQ(written(), expected);
    out << "last\n";
    expected += "last\n";
    EXPECT_EQ(written().size(), expected.size() - 5);
    out.flush();
    EXPECT_TRUE(out);
    EXPECT_EQ(buffer.error(), 0);
  }
  EXPECT_EQ(written(), expected);
}

TEST(DescriptorBuffer, AFailedLargeWriteIsKeptAndEndsTheWriting) {
  Descriptor full("/dev/full");
  ASSERT_GE(full.fd(), 0);
  DescriptorBuffer buffer(full.fd());
  std::ostream out(&buffer);
  const std::string large(DescriptorBuffer::kDirectBytes * 3, 'L');
  out.write(large.data(), static_cast<std::streamsize>(large.size()));
  EXPECT_FALSE(out);
  EXPECT_EQ(buffer.error(), ENOSPC);
  out.clear();
  out << "more";
  out.flush();
  EXPECT_FALSE(out);
  EXPECT_EQ(buffer.error(), ENOSPC);
}

// Started with standard output closed, a program that opens a file must
// not get descriptor 1 for it, or the screen log would be written into the
// file; what it writes fails and is reported.
TEST(StandardOutput, AClosedStandardOutputIsNotTakenByAFile) {
  const testing::ChildEnd end = testing::RunInChild([] {
    ::close(STDOUT_FILENO);
    StandardOutput output;
    const int file = ::open("/dev/null", O_WRONLY);
    std::cout << "a frame\n";
    std::ostringstream err;
    const int status = output.Finish("dietscan", err, 0);
    const bool ok = file > STDERR_FILENO && status == 1 &&
                    err.str() == "dietscan: cannot write to standard output: Bad file descriptor\n";
    ::_exit(ok ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << "wait status " << end.status;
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
