#pragma once
// The command line of every program, and standard output checked to the end.
//
// The programs take no operands and two options, as GNU programs spell them:
// --help and --version, each also as any shorter prefix (--he, --v). The
// options are taken in order and the first that decides ends the scan, so
// "--help --version" shows the help and "--version --help" the version; an
// unknown option decides as well ("--bogus --help" is refused). Operands do
// not stop the scan ("foo --help" shows the help) and are refused only when
// no option decided; after "--" every argument is an operand.

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  // For kRefuse: what is wrong, e.g. "unrecognized option '--bogus'".
  std::string complaint;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// Answers what the command line asks for: the usage (followed by the list of
// options) or the version on `out`, status 0; a refusal as one line naming
// the argument and a line "Try '<program> --help' for more information." on
// `err`, status 2. Nothing, when the program is to run.
std::optional<int> AnswerCommandLine(const std::vector<std::string_view>& arguments,
                                     const std::string& program, const std::string& usage,
                                     std::ostream& out, std::ostream& err);

// A stream buffer that writes to a file descriptor and keeps the cause
// (errno) of its first failed write, which a stream's state alone loses.
// After a failure it writes nothing more.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // 0, or the errno of the first write that failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool WritePending();
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Standard output for one run of a program: while it exists, std::cout
// writes through a DescriptorBuffer on descriptor 1.
class StandardOutput {
 public:
  // Also gives each of the descriptors 0, 1 and 2 that the program was
  // started without /dev/null (1 opened for reading, so that every write to
  // it fails and is reported): no file the program opens later can take
  // their place and receive the screen log.
  StandardOutput();
  ~StandardOutput();  // flushes and gives std::cout its own buffer back
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Flushes and gives the exit status: `status`, or 1 when it was 0 and a
  // write to standard output failed, reported as one line on `err`,
  // "<program>: cannot write to standard output: <cause>". A failure of the
  // run itself was reported already and keeps its own status and message.
  int Finish(const std::string& program, std::ostream& err, int status);

 private:
  DescriptorBuffer buffer_;
  std::streambuf* previous_;
};

// The status for a run whose standard output was `buffer`: as Finish.
int OutputStatus(DescriptorBuffer& buffer, const std::string& program, std::ostream& err,
                 int status);

}  // namespace rt
